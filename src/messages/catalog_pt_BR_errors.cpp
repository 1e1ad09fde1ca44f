// Brazilian Portuguese texts of the error catalog.
#include "messages/CatalogTables.h"

namespace {
// Supplies the Brazilian Portuguese wording for the installer's error messages and for the param_
// replies about invalid input, as rows pairing a message id with its text. The function at the end
// hands the whole array to fill_from_table, which puts the rows into the caller's catalog. Ids are
// lookup keys and stay untranslated, as do option names, commands and paths inside the texts.
// Placeholders belong to the text: plain %s markers carry no number, so their order matters, while
// numbered ones can repeat, as %1% does in err_opt_setting_required. Adjacent literals join
// without a separator, so a wrapped sentence needs its space inside the quotes.
const CatalogEntry table[] = {
    {"err_aptget_update_exec", "Falha ao atualizar as listas de pacotes com o utilitário apt-get."},
    {"err_bad_component", "A descrição do componente está incorreta."},
    {"err_bad_deps",
     "Não é possível instalar os componentes selecionados devido a problemas de dependência de pacotes."},
    {"err_bad_keypackages", "Falha ao compilar uma lista de pacotes-chave do componente do produto '%s'."},
    {"err_bad_match_arg",
     "Erro interno do instalador: o argumento NULL foi especificado em vez de uma seqüência de texto (Regexp:match(), "
     "linha 31)."},
    {"err_bad_pkgtag", "Há um erro no arquivo de configuração do Instalador Velmo."},
    {"err_bad_regexp", "Não é possível compilar a expressão regular '%s': %s"},
    {"err_bad_semnum", "Ocorreu um erro durante a tentativa de bloquear um arquivo. Erro em Lock, linha .."},
    {"err_bad_src_nargs", "Você deve especificar três ou cinco parâmetros."},
    {"err_bad_subexpr",
     "Erro interno do instalador: a expressão regular foi compilada sem subexpressões (Regexp::getNumSubexpr(), linha "
     "45)."},
    {"err_bad_subexpr2",
     "Erro interno do instalador: a expressão regular foi compilada sem subexpressões (Regexp::matchSub(), linha 52)."},
    {"err_bad_submatch",
     "A função getMatch falhou: ela aceita somente expressões regulares compiladas com subexpressões."},
    {"err_badmatch",
     "Erro interno do instalador: não há nenhuma correspondência bem-sucedida da qual extrair uma subexpressão "
     "(Regexp::getMatch(), linha 78)."},
    {"err_basepkg_noread", "Erro interno: o método readInfo() não é suportado pela classe Package"},
    {"err_binf3_build", "O elemento raiz tem um nome incorreto no arquivo %s"},
    {"err_binf3_compkey", "A lista de pacotes-chave do componente %s está vazia."},
    {"err_binf3_comps", "A lista de componentes do produto não foi encontrada no arquivo %s"},
    {"err_binf3_nocomps2", "A lista de componentes do produto está vazia."},
    {"err_bool_val",
     "O valor incorreto '%s' foi especificado para o parâmetro '%s'.\n"
     "Você pode utilizar somente os valores 'yes' ou 'no' com este parâmetro."},
    {"err_build_incomp", "A versão da compilação que você tentou instalar não é adequada ao seu sistema operacional."},
    {"err_build_notfound",
     "A compilação do produto especificada não está disponível.\n"
     "Especifique outra compilação utilizando a opção --mirror-os ."},
    {"err_cache_descend", "Descrição de pacote malformada."},
    {"err_cache_multitag", "Entradas duplicadas na descrição do pacote."},
    {"err_cache_pkgvers", "O número da versão está ausente da descrição do pacote."},
    {"err_cache_semicolon", "Entrada malformada na descrição do pacote: o segundo caractere não é dois-pontos."},
    {"err_cache_shortline",
     "Descrição de pacote malformada:\n"
     "uma das linhas é curta demais para ser uma descrição."},
    {"err_cache_unexpend", "O arquivo está incompleto"},
    {"err_chk_exclusive", "Não é possível verificar se outra cópia do Instalador Velmo está em execução."},
    {"err_cmd_override",
     "Uma combinação incorreta de opções foi especificada.\n"
     "As opções %s e %s não podem ser utilizadas juntas.\n"
     "Consulte a página de ajuda do instalador para obter detalhes (execute o Instalador Velmo com a opção "
     "--help-options )."},
    {"err_cmd_upgrade_no_product",
     "Comece adicionando à linha de comando o ID do produto para o qual deseja fazer upgrade, da tabela acima ou da "
     "saída do comando 'list'."},
    {"err_cmd_upgrade_no_release",
     "Certifique-se de que o ID do produto e a versão de liberação, ou o ID de liberação, estejam presentes na linha "
     "de comando. Consulte a tabela acima ou a saída do comando 'list' para ver os valores possíveis."},
    {"err_cmd_upgrade_no_smth", "O comando 'upgrade' exige que a versão seja especificada explicitamente. "},
    {"err_comp_instalr", "O componente %s já está instalado."},
    {"err_comp_notavail", "O componente %s não está disponível."},
    {"err_comp_required",
     "Não é possível excluir o componente %s:\n"
     "ele é um componente obrigatório."},
    {"err_comp_uninstall_not_supported", "O componente %s não pode ser removido."},
    {"err_comprem_required",
     "Não é possível remover o componente %s:\n"
     "ele é um componente obrigatório."},
    {"err_config_parse",
     "Erro de sintaxe no arquivo %s:\n"
     "%s"},
    {"err_copy1", "Não é possível copiar o arquivo %s porque esse arquivo não existe."},
    {"err_copy2", "Não é possível copiar o arquivo %s porque existe um diretório %s, e não o arquivo."},
    {"err_copy3", "Não é possível copiar o arquivo %s para %s porque já existe um arquivo com esse nome."},
    {"err_csv_no_quote",
     "Lista separada por vírgulas malformada.\n"
     "Ao especificar valores que contêm espaços em branco,\n"
     "coloque cada valor entre aspas duplas."},
    {"err_curl_init", "Falha ao inicializar a biblioteca 'curl'."},
    {"err_library_missing", "Não foi possível carregar a biblioteca %1%. Instale o pacote que a fornece (%2% no Debian e no Ubuntu) e execute o instalador novamente."},
    {"err_curl_setup", "Falha ao configurar a biblioteca 'curl' para o download do pacote."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom não é permitido no modo não interativo. Para executar uma instalação personalizada, "
     "utilize a opção --install-component ."},
    {"err_deb_info_apt_cache", "Falha ao obter as informações sobre o pacote %s do repositório apt."},
    {"err_deb_info_brief",
     "Não é possível obter as informações sobre os pacotes instalados no sistema:\n"
     "Falha ao ler a saída do utilitário dpkg-query."},
    {"err_deb_initobj", "Erro interno: tipo de configurador do sistema incompatível."},
    {"err_deb_inst_exec", "Falha ao executar um comando de instalação de pacotes."},
    {"err_deb_options", "Não é possível passar as opções de instalação padrão para os pacotes."},
    {"err_debconf_exec", "Falha ao executar o utilitário debconf-set-selections."},
    {"err_debinstall", "Ocorreu um erro na tentativa de instalar pacotes."},
    {"err_deps_badpkg", "Não é possível prosseguir com a instalação até que o pacote %s seja removido do sistema."},
    {"err_deps_install_build",
     "Não foi possível resolver a dependência de \"%s\" exigida\n"
     "pelo pacote \"%s\"."},
    {"err_deps_nochance",
     "Não é possível instalar os componentes selecionados devido a problemas de dependência de pacotes."},
    {"err_deps_resolve_build", "Não é possível instalar o pacote \"%s\"."},
    {"err_downgrade",
     "Você possui uma versão mais recente do pacote %s instalada no seu sistema.\n"
     "A instalação não continuará.\n"
     " \n"
     "Parece que você instalou os pacotes mais recentes do site do fornecedor do seu\n"
     "sistema operacional. Para instalar os pacotes do produto com sucesso, você precisa\n"
     "apontar o Instalador Velmo para o repositório de pacotes do fornecedor. Para isso,\n"
     "crie um arquivo de texto com o nome .setwrightrc no diretório /root/ do servidor e\n"
     "adicione a seguinte linha ao arquivo:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "na qual você deve substituir <type> pelo valor \"repomd\", <priority> por um número de\n"
     "1 a 999 (999 é a prioridade mais alta) e <url> por um URL da origem de atualizações\n"
     "do fornecedor. Os valores <username> e <password> são necessários somente\n"
     "se o site do fornecedor exigir autenticação. Salve o arquivo e saia\n"
     "do editor de texto. Em seguida, execute o Instalador Velmo novamente."},
    {"err_download_mkdir", "Não é possível criar o diretório %s."},
    {"err_dpkg_arch_register",
     "Não é possível adicionar a arquitetura %s. Execute o comando `/usr/bin/dpkg --add-architecture %s` manualmente e "
     "reinicie a instalação ou o upgrade."},
    {"err_empty_comp", "Não há pacotes no componente %s."},
    {"err_empty_output", "Nenhum dado recebido do utilitário %s."},
    {"err_empty_version", "A versão não foi especificada. Erro em Version, linha 91."},
    {"err_examine_launch_failed", "Falha ao iniciar o script de verificação '%s'."},
    {"err_examine_stopped",
     "\n"
     " Resolva todos os problemas encontrados e execute o Instalador Velmo novamente."},
    {"err_exec_cmd_not_found", "Falha ao executar um comando externo %s: comando não encontrado"},
    {"err_exec_dpkg_arch_register", "Não foi possível executar o comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_exec_execfail", "Falha ao executar um comando externo."},
    {"err_exec_forkfail", "Falha ao iniciar um processo para um comando externo."},
    {"err_exec_pipefail", "Falha ao criar um pipe para um comando externo."},
    {"err_exec_signal", "Um comando externo foi encerrado por um sinal."},
    {"err_exec_systemfail", "Falha ao executar o shell de comandos /bin/sh."},
    {"err_ext_catalog_collect_packages", "Falha ao coletar os pacotes do Catálogo de Extensões: %s."},
    {"err_ext_catalog_feed_dwnld",
     "Falha ao efetuar o download do feed do catálogo de extensões pelo URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Falha ao analisar o feed do Catálogo de Extensões: %s."},
    {"err_ext_catalog_feed_parse_item", "Falha ao analisar o item do feed do Catálogo de Extensões: %s."},
    {"err_file_create", "Não é possível criar o arquivo %s"},
    {"err_fileread1", "Falha ao abrir o arquivo %s: %s."},
    {"err_fileread2", "Falha ao ler o arquivo %s: %s."},
    {"err_filewrite1", "Falha ao abrir o arquivo %s para gravação: %s."},
    {"err_filewrite2", "Falha ao gravar no arquivo %s: %s."},
    {"err_hold_replace", "Não é possível substituir o pacote %s porque você instruiu o sistema a não fazer isso."},
    {"err_holdpkgs_list",
     "Valores incorretos foram especificados para o parâmetro HOLD_PACKAGES no arquivo de configuração do instalador."},
    {"err_incompatible_products", "Os produtos '%s' e '%s' não podem ser instalados no mesmo servidor."},
    {"err_inf3_bcfg", "O atributo de construção 'config' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_noid", "O atributo 'id' do elemento raiz não foi encontrado no arquivo %s"},
    {"err_inf3_nonprod",
     "Erro de sintaxe no arquivo %s:\n"
     "o elemento raiz tem um nome incorreto."},
    {"err_inf3_norel", "Não há nenhuma lista de versões de lançamento do produto no arquivo %s"},
    {"err_inf3_osarch", "O atributo de construção 'os_arch' não foi encontrado no arquivo %s em %s"},
    {"err_inf3_osname", "O atributo de construção 'os_name' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_osver", "O atributo de construção 'os_version' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_parse",
     "Erro de sintaxe no arquivo %s:\n"
     "%s"},
    {"err_inf3_relid", "O atributo 'id' da versão de lançamento não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_relname", "O atributo 'name' da versão de lançamento não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_relver", "O atributo 'version' da versão de lançamento não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_root", "Um elemento raiz XML não foi encontrado no arquivo %s"},
    {"err_inf3_upgalw",
     "O atributo 'upgrade_allowed_from' da versão de lançamento não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_vndr", "O atributo de construção 'os_vendor' não foi encontrado no arquivo %s, em %s"},
    {"err_inf_fname", "O atributo de construção 'config' está vazio."},
    {"err_installation_stopped", "A instalação não continuará"},
    {"err_installation_stopped_apt_error", "O apt-get falhou com a seguinte mensagem:"},
    {"err_kern_inst",
     "A instalação exige uma atualização do kernel do sistema operacional.\n"
     "Para permitir que o instalador instale pacotes do kernel, execute-o com a opção --allow-kernel-install ."},
    {"err_kernel_depsproblem", "Não é possível instalar o pacote do kernel."},
    {"err_lock_failed", "Não é possível bloquear o arquivo %s: %s"},
    {"err_lock_file", "Falha ao bloquear o arquivo %s devido a erro de sistema: %s"},
    {"err_lock_get", "Falha em travar o arquivo &lt;file name&gt; devido a erro de sistema."},
    {"err_lock_locked", "O Instalador Velmo já está em execução."},
    {"err_lock_shutdown", "Não é possível desbloquear o arquivo %s"},
    {"err_lock_test", "Não é possível verificar se o arquivo %s está bloqueado: %s"},
    {"err_malfrm_src", "Você especificou uma origem adicional incorretamente."},
    {"err_md5_pre", "Não é possível calcular a soma de verificação MD5 do arquivo %s."},
    {"err_mirr_src", "Especifique um servidor remoto que deseja espelhar."},
    {"err_mirror_distfiles", "Falha ao espelhar os arquivos de distribuição dos ports."},
    {"err_mirror_order",
     "As opções foram especificadas na ordem errada.\n"
     "Primeiro, especifique a versão de liberação utilizando a opção --select-release-id e, em seguida, especifique "
     "quais compilações baixar utilizando a opção --mirror-os ."},
    {"err_misfile", "O arquivo %s não foi encontrado."},
    {"err_misheaders",
     "Os arquivos de configuração do Instalador Velmo %s e %s contêm listas de pacotes que não correspondem."},
    {"err_missing_attr", "O atributo %s não foi encontrado."},
    {"err_mk5check",
     "A soma de verificação MD5 do arquivo %s não corresponde ao valor especificado no arquivo de configuração."},
    {"err_mkdir", "Falha ao criar o diretório %s: %s"},
    {"err_no_apt", "O utilitário 'apt' não foi encontrado no sistema."},
    {"err_no_cm", "Erro interno em SourceSysStd, linha 36: o objeto ComponentManager está ausente."},
    {"err_no_command",
     "Nenhuma opção de comando foi especificada.\n"
     "Para ver a lista de opções de comando, execute o utilitário Velmo Installer com a opção --help-options ."},
    {"err_no_debpartver", "Ocorreu um erro interno em DebVersion, linha &lt;line number&gt;"},
    {"err_no_inst_types",
     "Um tipo de instalação pode ser selecionado somente para um produto que ainda não esteja instalado."},
    {"err_no_installed_product", "Não há produtos instalados no sistema. A instalação não continuará."},
    {"err_no_prod_rel_id_advice",
     "Execute o Instalador Velmo com a opção --show-releases ou o comando 'list' para obter a lista de produtos e as "
     "suas versões mais recentes disponíveis para instalação. Utilize a opção --show-all-releases ou o comando "
     "'list-all' para obter a lista de todos os produtos e as suas versões da origem da instalação."},
    {"err_no_product_id", "Não há nenhum produto com o ID '%s' na origem da instalação."},
    {"err_no_release_id", "Não há nenhuma versão com o ID '%s' do produto '%s' na origem da instalação."},
    {"err_no_space2",
     "Não foi possível efetuar o download do arquivo, provavelmente devido a uma quantidade insuficiente de espaço "
     "livre em disco.\n"},
    {"err_non_digit", "Formato de número inválido."},
    {"err_noquote_closed", "Não foi encontrada uma aspa de fechamento."},
    {"err_not_domain", "Especificar um nome de domínio válido, por exemplo, example.com"},
    {"err_not_email", "Especificar um endereço de e-mail válido, por exemplo, admin@example.com"},
    {"err_not_float_number",
     "O valor especificado não é um número. Você pode utilizar somente dígitos e um ponto decimal."},
    {"err_not_hostname", "Especificar um nome de host válido, por exemplo, host.example.com"},
    {"err_not_root", "O Instalador Velmo deve ser executado com privilégios de root."},
    {"err_not_url", "Especificar um URL no formato protocolo://caminho"},
    {"err_open_missingdir", "O diretório %s não foi encontrado."},
    {"err_opt_conflict", "As opções '--%s' e '--%s' não podem ser especificadas juntas"},
    {"err_opt_int_uninst_wo_rm_everything",
     "A opção --interactive-uninstall é utilizada somente com --remove-everything"},
    {"err_opt_list_requires_exact_release",
     "As opções --presets , --components e --options exigem que a versão exata seja especificada, como ID de liberação "
     "ou como ID do produto e versão"},
    {"err_opt_need_prod_id",
     "Especifique um produto a alterar adicionando o seletor de ID de produto à linha de comando. Os seguintes "
     "produtos estão instalados no momento: %s."},
    {"err_opt_no_installed_prods",
     "Não há produtos instalados no sistema. Utilize o comando 'install' para instalar um produto."},
    {"err_opt_no_rel_for_version_in_prod_id", "Não é possível encontrar a versão de liberação '%s' no produto '%s'"},
    {"err_opt_no_rel_id", "Não é possível encontrar a versão com o ID '%s'"},
    {"err_opt_only_prod_id_selector", "Somente o seletor de ID de produto é permitido para o comando '%s'."},
    {"err_opt_panel_only_requires_velmo",
     "A opção --panel-only exige que o seletor de ID de produto seja '%s', especificado: '%s'"},
    {"err_opt_parse_add",
     "Execute o Instalador Velmo com as opções 'help %s -v' para obter detalhes sobre as opções disponíveis com este "
     "comando."},
    {"err_opt_repatch_skip_patch_conflict",
     "As opções --reinstall-patch (ou --repatch ) e --skip-patch são mutuamente exclusivas"},
    {"err_opt_requires", "A opção '--%s' exige que a opção '--%s' seja especificada"},
    {"err_opt_selector_ambigous", "O seletor '%s' é ambíguo. "},
    {"err_opt_selector_multiple_prod_ids", "Não é possível selecionar vários produtos ao mesmo tempo: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Não é possível selecionar vários IDs de liberação ao mesmo tempo: %s. "},
    {"err_opt_selector_multiple_versions", "Não é possível selecionar várias versões ao mesmo tempo: %s. "},
    {"err_opt_selector_no_match",
     "O seletor '%s' não corresponde a nenhum ID de produto, ID de liberação, nível de liberação ou versão de "
     "liberação. "},
    {"err_opt_selector_only_one", "Especifique somente um deles na linha de comando."},
    {"err_opt_selector_rel_id_and_version",
     "Não é possível selecionar o ID de liberação '%s' e a versão '%s' ao mesmo tempo. "},
    {"err_opt_selector_use_list", "Utilize o comando 'list' ou 'list-all' para listar as entidades conhecidas."},
    {"err_opt_show_options_wo_components", "A opção --show-options é utilizada somente com --show-components"},
    {"err_opt_unknown_command",
     "Comando desconhecido: %s\n"
     "Utilize o comando 'help' sem argumentos para obter a lista de comandos disponíveis."},
    {"err_opt_version_requires_prod_id",
     "Um ID de produto deve ser especificado junto com a versão '%s' para especificar uma versão de liberação"},
    {"err_param_invalid", "Não é possível aplicar a configuração '%s' devido a um valor incorreto ('%s')"},
    {"err_opt_setting_required",
     "A configuração '%1%' (%2%) do produto '%3%' precisa de um valor. Informe-o com %4% %1%=<valor>."},
    {"err_passwds_missmatch", "As senhas especificadas não correspondem"},
    {"err_passwd_empty", "A senha não pode ficar vazia."},
    {"err_pkg_dwnld",
     "Falha ao efetuar o download do arquivo %s:\n"
     "%s"},
    {"err_pkginst_up2date", "O utilitário up2date não conseguiu instalar os pacotes necessários."},
    {"err_pkginst_up2date_exec", "Falha ao executar o utilitário up2date."},
    {"err_pkginst_yum", "O utilitário Yum não conseguiu instalar os pacotes necessários."},
    {"err_pkginst_yum_exec", "Falha ao executar o utilitário Yum."},
    {"err_pkgread", "Falha ao ler o arquivo do pacote %s."},
    {"err_post_actions_failed",
     "Ocorreu um erro durante a execução das ações POST da instalação (consulte o registro para obter detalhes)."},
    {"err_prep_actions_failed",
     "Ocorreu um erro durante a execução das ações PREP da instalação (consulte o registro para obter detalhes). A "
     "instalação foi revertida."},
    {"err_prep_group", "Não é possível instalar os pacotes solicitados porque há problemas de dependência de pacotes."},
    {"err_prod_keypkg", "A lista de pacotes-chave do produto não foi encontrada no arquivo %s"},
    {"err_prod_nocurrent", "O produto '%s' ainda não está instalado."},
    {"err_prod_ver_already_installed",
     "A versão %s do produto '%s' já está instalada. Utilize o comando 'update' para atualizá-la ou o comando 'add' "
     "para instalar componentes adicionais."},
    {"err_prodpkg_read", "Falha ao ler as informações sobre os pacotes do produto."},
    {"err_radiogroup_multiselect",
     "Os componentes %s e %s pertencem ao mesmo grupo de opções e não podem ser selecionados simultaneamente."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "O sinal de igual (=) está ausente.\n"
     "Todas as linhas devem estar no formato 'parameter_name=parameter_value'."},
    {"err_rc_line",
     "'%s'\n"
     "Todas as linhas devem estar no formato 'parameter_name=parameter_value'."},
    {"err_rc_param", "Parâmetro desconhecido no arquivo rc: "},
    {"err_rc_syntax", "Erro de sintaxe no arquivo de configuração do Instalador Velmo:"},
    {"err_rc_value",
     "'%s' - o valor do parâmetro está ausente.\n"
     "Todas as linhas devem estar no formato 'parameter_name=parameter_value'."},
    {"err_rcfile_open", "Não é possível ler o arquivo de configuração do instalador %s."},
    {"err_regexp_nomem", "Memória insuficiente para a correspondência de uma expressão regular."},
    {"err_regexp_nomem2", "Memória insuficiente para a correspondência de uma expressão regular com subexpressões."},
    {"err_rel_nocurrent",
     "A versão instalada no momento do produto com o ID '%s' não está mais disponível na origem da instalação.\n"
     "Faça o upgrade para a próxima versão disponível do produto para receber atualizações de software."},
    {"err_rel_notfound",
     "A versão de lançamento especificada não está presente no servidor.\n"
     "Para descobrir quais versões de lançamento estão disponíveis, execute o utilitário Instalador Velmo com a opção "
     "--show-releases ou o comando 'list'."},
    {"err_rel_notsupp", "A versão de lançamento selecionada não está disponível para o seu sistema operacional."},
    {"err_repodata_badcond",
     "Erro no repositório repodata '%s': Condição desconhecida '%s' na descrição da dependência."},
    {"err_repodata_checksum_type",
     "Não é possível verificar o arquivo %s do repositório yum '%s': repodata/repomd.xml informa sua soma de "
     "verificação com o tipo desconhecido '%s'."},
    {"err_repodata_open_checksum_type",
     "Não é possível verificar o arquivo %s do repositório yum '%s': repodata/repomd.xml informa a soma de verificação "
     "do seu conteúdo descompactado com o tipo desconhecido '%s'."},
    {"err_repodata_checksum_mismatch",
     "O arquivo %s do repositório yum '%s' não corresponde à sua soma de verificação em repodata/repomd.xml (%s %s, o "
     "arquivo tem %s). Ele pode ter sido alterado no espelho ou no caminho; nada dele é usado."},
    {"err_repodata_open_checksum_mismatch",
     "O conteúdo descompactado do arquivo %s do repositório yum '%s' não corresponde à sua soma de verificação em "
     "repodata/repomd.xml (%s %s, o conteúdo tem %s). Ele pode ter sido alterado no espelho ou no caminho; nada dele é "
     "usado."},
    {"err_repodata_no_checksum",
     "Advertência: repodata/repomd.xml do repositório yum '%s' não informa a soma de verificação de %s; o arquivo é "
     "usado sem verificação."},
    {"err_repodata_badnumber", "Formato de número inválido no arquivo %s,  %s."},
    {"err_repodata_depname",
     "Erro no repositório repodata '%s'.\n"
     "O nome de uma dependência está ausente."},
    {"err_repodata_sync",
     "Os arquivos de configuração repodata %s e %s contêm listas de pacotes que não correspondem."},
    {"err_repodata_sync2",
     "Os arquivos de configuração repodata %s e %s contêm listas de pacotes que não correspondem."},
    {"err_retry_arg", "Argumento incorreto para a opção %s: deve ser um número inteiro positivo"},
    {"err_rmfile2", "Não é possível excluir o arquivo %s: %s"},
    {"err_rmhold", "Não é possível remover o pacote %s porque você instruiu o sistema a não fazer isso."},
    {"err_rpm_info_brief",
     "Não é possível obter as informações sobre os pacotes instalados no sistema:\n"
     "Falha ao ler a saída do utilitário rpm."},
    {"err_rpm_info_full", "Não é possível obter as informações detalhadas sobre os pacotes instalados no sistema:"},
    {"err_rpm_info_full_read",
     "Não é possível obter as informações detalhadas sobre os pacotes instalados no sistema:\n"
     "Falha ao abrir a saída do utilitário rpm."},
    {"err_rpm_info_full_read_done",
     "Não é possível obter as informações detalhadas sobre os pacotes instalados no sistema:\n"
     "Falha ao ler a saída do utilitário rpm."},
    {"err_self_upgrade_failed", "Incapaz de obter a versão exigida do Instalador Velmo: "},
    {"err_self_upgrade_no_md5sum",
     "Não é possível efetuar o download da soma MD5 do novo binário do Instalador Velmo."},
    {"err_selfupg_avail_ver_too_low",
     "A versão %s obtida por download não é adequada para a instalação do produto selecionado."},
    {"err_show_pkglist", "Não é possível mostrar a lista de pacotes."},
    {"err_spsepval",
     "Há um erro de sintaxe na linha '%s':\n"
     "você deve separar os valores com espaços em branco."},
    {"err_src_args", "Especificação incorreta de uma origem adicional: '%s'"},
    {"err_src_priority",
     "Uma origem adicional foi especificada incorretamente utilizando a opção --add-source :\n"
     "você precisa especificar a prioridade no intervalo de 1 a 999."},
    {"err_src_xmlblist", "As opções --enable-xml-output e --show-os-list não podem ser utilizadas ao mesmo tempo."},
    {"err_srcs_empty",
     "Não é possível obter os pacotes porque você não especificou de onde efetuar o download dos pacotes."},
    {"err_source_unreadable",
     "Não é possível ler a origem de instalação %s. Informe a origem com --source <URL ou diretório com "
     "products.inf3>."},
    {"err_ssl_strong_recomended",
     "Advertência: Recomendamos que você se conecte ao assistente de instalação baseado na web\n"
     "por meio de uma conexão segura para proteger a sua senha de administrador contra\n"
     "interceptação. Para isso, execute installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem , em que /root/my_server_cert.pem é o caminho do\n"
     "certificado SSL que deseja utilizar para proteger as conexões\n"
     "com o Velmo. Pode ser um certificado SSL válido adquirido de\n"
     "uma autoridade de certificação ou um certificado SSL autoassinado.\n"
     "Se você compreende os riscos de segurança e opta por não proteger a sua conexão,\n"
     "execute o comando:\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_stopped_by_user", "A instalação foi interrompida por solicitação de um usuário. "},
    {"err_syscache_open", "Falha ao abrir o arquivo %s."},
    {"err_syscache_read", "Falha ao ler uma descrição de pacotes do arquivo %s."},
    {"err_sysconf_init", "Erro interno: seqüência inadequada de funções chamadas."},
    {"err_unable_to_satisfy_version",
     "A versão exigida '%s' não foi encontrada no servidor.\n"
     "Isso pode ter acontecido devido a um erro de configuração na origem da instalação."},
    {"err_undef_wmode", "Erro interno em main, linha 348: modo de operação desconhecido."},
    {"err_ungzip_repodata_filelist", "Não é possível extrair o arquivo %s:"},
    {"err_ungzip_repodata_primary", "Não é possível extrair o arquivo %s:"},
    {"err_unkn_arg",
     "Erro de análise da linha de comando: Não deve haver mais argumentos após as opções.\n"
     "Os seguintes argumentos foram encontrados após a última opção:\n"},
    {"err_unkn_comp_status",
     "Erro interno em ComponentsReporter, linha 112: estado de instalação desconhecido de um componente."},
    {"err_unkn_option",
     "Uma opção desconhecida foi especificada. Execute o Instalador Velmo com a opção --help-options para ver as "
     "opções disponíveis na interface baseada em opções que você está utilizando."},
    {"err_unkn_pkgtype", "Erro interno em Installer, linha 251: tipo de pacote desconhecido."},
    {"err_unlock_failed", "Não é possível desbloquear o arquivo %s: %s"},
    {"err_up2date_configure_failed", "Falha ao configurar o utilitário up2date."},
    {"err_user_lost", "Você acabou de encerrar a sua sessão pressionando Ctrl + D."},
    {"err_yum_no_repos", "Não há repositórios Yum ativados. A instalação não é possível."},
    {"err_yum_not_found", "O utilitário Yum não está instalado no seu sistema."},
    {"err_yum_version_unsupported",
     "Foi detectada uma versão não suportada do Yum (é necessária pelo menos a 3.2.22).\n"
     "A instalação não continuará.\n"
     "Instale as atualizações mais recentes no seu sistema e tente novamente."},
    {"param_bool_words", "Responda yes ou no (também são aceitos y, n, true e false)."},
    {"param_enum_choices", "Escolha um destes valores: %s."},
    {"param_float_max", "Especifique um número não maior que %s."},
    {"param_float_min", "Especifique um número não menor que %s."},
    {"param_float_range", "Especifique um número de %s a %s."},
    {"param_integer_max", "Especifique um número inteiro não maior que %s."},
    {"param_integer_min", "Especifique um número inteiro não menor que %s."},
    {"param_integer_not_number", "Especifique um número inteiro."},
    {"param_integer_range", "Especifique um número inteiro de %s a %s."},
    {"param_password_contains_invalid_characters", "A senha especificada contém símbolos não suportados."},
    {"param_password_policy_not_valid", "A senha especificada não é válida."},
    {"param_password_policy_too_long",
     "A senha especificada não atende aos requisitos da política de senhas porque é longa demais."},
    {"param_password_policy_too_short",
     "A senha especificada não atende aos requisitos da política de senhas porque é curta demais."},
    {"param_password_policy_too_simple",
     "A senha especificada não atende aos requisitos da política de senhas porque não é complexa o suficiente."},
    {"param_password_too_long", "A senha especificada é longa demais. A senha não deve ter mais de %s caracteres."},
    {"param_password_too_short", "A senha especificada é curta demais. A senha deve ter pelo menos %s caracteres."},
    {"param_password_validation_failed", "A senha especificada não pôde ser validada por um motivo desconhecido."},
    {"param_path_contains_invalid_characters",
     "O caminho especificado contém caracteres não suportados. Somente caracteres do alfabeto latino são suportados."},
    {"param_path_not_directory", "O caminho especificado não é um diretório."},
    {"param_path_not_exists", "O caminho especificado não existe."},
    {"param_path_not_full", "O caminho especificado não é completo. Especifique um caminho completo."},
    {"param_path_not_valid", "O caminho especificado não é válido."},
    {"param_string_not_matching", "O valor contém caracteres que não são permitidos aqui."},
    {"param_string_too_long", "O valor é longo demais. Ele não deve ter mais de %s caracteres."},
    {"param_string_too_short", "O valor é curto demais. Ele deve ter pelo menos %s caracteres."},
};
}  // namespace

// Adds the rows above to a catalog owned by the caller, which is passed by reference and changed
// in place; nothing is returned. No row count is passed and the array has no end marker, so a new
// message needs only a new row, with no other edit here. The array sits in an unnamed namespace,
// which keeps its short name private to this source and leaves this function as the way to reach
// the texts from outside. It has static storage, so the rows and their string literals still exist
// after the call returns.
void fill_catalog_pt_BR_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
