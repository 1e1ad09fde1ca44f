// Brazilian Portuguese texts of the general catalog.
#include "messages/CatalogTables.h"

namespace {
// Pairs message keys with the Portuguese text shown for them, for one function at the end to load
// into a catalog. Adjacent literals join into a single string, so line breaks come only from the
// written \n, and \\\n prints a backslash that ends a line. Placeholders belong to the text's
// contract with its caller: %s and %.2f take arguments in order, so "%s de %s componentes
// selecionados" with 3 and 12 reads "3 de 12 componentes selecionados", while numbered ones such
// as %1% may be repeated or moved. Leading or trailing spaces keep fragments like "Removendo o
// pacote " apart from text printed beside them.
const CatalogEntry table[] = {
    {"Setwright", "Instalador do Velmo"},
    {"added_comps_by_deps",
     "Os seguintes componentes serão instalados porque são exigidos pelos componentes que você selecionou:"},
    {"ask_customer_feedback",
     "Você gostaria de ajudar a Velmo a criar produtos melhores enviando informações \n"
     "sobre os problemas ocorridos, incluindo problemas de instalação e de upgrade?"},
    {"check_system_packages", "Verificando pacotes instalados... "},
    {"checking_comps_status", "Detectando os componentes do produto instalados."},
    {"checking_deps", "Verificando se as dependências dos pacotes estão resolvidas."},
    {"components_allready_installed",
     "Você já possui a versão mais recente do(s) produto(s) e todos os componentes selecionados\n"
     "instalados. A instalação não continuará."},
    {"components_atleast_one", "Para continuar, você deve selecionar pelo menos um componente."},
    {"components_deny_implicit_remove",
     "Para remover este componente, você precisa primeiro remover os componentes que não podem ser removidos "
     "implicitamente: "},
    {"components_install_also", "instalar ou fazer upgrade dos seguintes componentes: "},
    {"components_install_remove_them", "Deseja fazer isso?"},
    {"components_page_body1", "Mostrar os componentes do produto:"},
    {"components_page_body2", "Selecione os componentes de %s que deseja instalar:"},
    {"components_page_body3", "Selecione os componentes que deseja instalar:"},
    {"components_page_bottom_toggle_components", "Insira um número para alternar o respectivo componente."},
    {"components_page_bottom_toggle_groups",
     "Insira um número para alternar o respectivo componente ou visualizar o grupo (marcado com <+>)."},
    {"components_page_hdr", "Lista de componentes primários"},
    {"components_page_hdr1", "Lista de componentes principais de "},
    {"components_page_num_selected", "%s de %s componentes selecionados"},
    {"components_remove_also", "remover os seguintes componentes: "},
    {"components_toggle_also", "Para alternar o estado deste componente, você também precisa"},
    {"components_unmark_also", "desmarcar os seguintes componentes: "},
    {"comps_option_required", "(obrigatório)"},
    {"comps_option_limits", "Limites: %s."},
    {"comps_limit_length_range", "comprimento de %s a %s"},
    {"comps_limit_length_min", "comprimento mínimo %s"},
    {"comps_limit_length_max", "comprimento máximo %s"},
    {"comps_limit_range", "de %s a %s"},
    {"comps_limit_min", "no mínimo %s"},
    {"comps_limit_max", "no máximo %s"},
    {"comps_no_options", "Nenhum dos componentes possui configurações de instalação."},
    {"confirm_reinstallation_of_old_patch", "Você deseja reinstalar um patch antigo?"},
    {"deps_long_report",
     "Outros problemas também foram encontrados. Para obter detalhes,\n"
     "consulte o arquivo de registro: %s.\n"},
    {"deps_report_head", "Os seguintes itens podem causar a falha da instalação:"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Determinando a quantidade de espaço livre em disco"},
    {"diskspace_page_need_free", "Você precisa liberar %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "O seguinte espaço em disco é necessário nos diretórios:\n"},
    {"diskspace_page_total_required", "Total necessário: %.2f Mb, disponível %.2f Mb.\n"},
    {"download_all_done", "Todos os arquivos foram baixados."},
    {"download_completed", "concluído."},
    {"download_done", "foi finalizado."},
    {"download_ext_catalog_feed", "Efetuando o download do feed do Catálogo de Extensões..."},
    {"download_file", "Baixando arquivo "},
    {"download_retry", "%s. Nova tentativa em %s segundo(s)..."},
    {"download_retry_progress", " (tentativa %s de %s)"},
    {"download_total_progress", "(%s de %s) "},
    {"dpkg_register_new_arch", "Registrando o suporte à arquitetura %s"},
    {"err_apt_reference",
     "Advertência: O arquivo de configuração do Instalador Velmo contém uma referência incorreta\n"
     "ao repositório de pacotes APT. Por isso, este repositório não será espelhado."},
    {"err_chk_md5", "Falha ao calcular a soma de verificação do arquivo "},
    {"err_dep_from_pkg_unresolved",
     "%s: Nenhuma solução adequada foi encontrada\n"
     "para a dependência \"%s\".\n"},
    {"err_get_free_space", "Advertência: Não foi possível determinar a quantidade de espaço livre em disco: "},
    {"err_no_librpm", "Erro: Não é possível instalar pacotes RPM sem a librpm."},
    {"err_no_pagers", "Advertência: Não foi possível encontrar os utilitários 'less' ou 'more'."},
    {"err_pkg_clash", "Os pacotes \"%s\" e \"%s\" não podem ser instalados ao mesmo tempo"},
    {"err_pkg_depconfl", "porque \"%s\" entra em conflito com \"%s\"."},
    {"err_pkg_downgrade",
     "Não foi possível fazer o downgrade do pacote '%s' para a versão %s:\n"
     "a versão %s está instalada no momento."},
    {"err_pkg_fileconfl", "devido ao conflito com o arquivo \"%s\""},
    {"err_read_prodsinfo", "Falha ao ler as informações do produto do arquivo "},
    {"err_send_mail", "Aviso: Falha ao enviar o e-mail de notificação. Verifique o comando mail."},
    {"err_set_proxyvar", "Advertência: Falha ao definir a variável de ambiente http_proxy."},
    {"error_rep_again", "Tentar instalar pacotes novamente mais tarde."},
    {"error_supp_maybe",
     "Resolva este problema e tente instalar os pacotes novamente.\n"
     "Se você não conseguir resolver o problema sozinho, entre em contato com o suporte técnico do produto."},
    {"error_supp_need", "Entre em contato com o suporte técnico do produto."},
    {"error_supp_none", "Resolva este problema e tente instalar os pacotes novamente."},
    {"error_sys_broken", "Atenção! O seu software pode estar inoperante."},
    {"error_sys_stable", "Nem todos os pacotes foram instalados."},
    {"error_sys_unsure",
     "Advertência! Nem todos os pacotes foram instalados.\n"
     "Verifique se os serviços do seu sistema estão operacionais."},
    {"examine_perform", "Iniciando os verificadores de componentes..."},
    {"examine_presetup", "Verificando os componentes antes da atualização"},
    {"examine_skip_yesno",
     "Prosseguir com a instalação ou o upgrade sem resolver os problemas\n"
     "encontrados pode corromper os seus dados.\n"},
    {"examine_unpassed", "A validação dos componentes detectou pelo menos um problema importante:"},
    {"goto_webinterface_url",
     "\n"
     "A interface web foi iniciada.\n"
     "  Visitar %s no seu navegador.\n"
     "\n"},
    {"hello_page_body",
     "------ IMPORTANTE ------\n"
     "\n"
     "* Novas instalações do(s) produto(s) devem ser realizadas somente em servidores limpos.\n"
     "\n"
     "* Antes de fazer upgrade do Velmo, certifique-se de fazer backup dos seus dados.\n"
     "\n"
     "* Ao utilizar este assistente, você aceita os termos e condições descritos em\n"
     "https://www.quorvatel.com/legal/velmo/ e os do Contrato de Licença de Usuário\n"
     "Final do Velmo.\n"},
    {"hello_page_hdr",
     "O Assistente de Instalação e Atualização do Velmo irá guiá-lo\n"
     "pelo processo de instalação ou de upgrade."},
    {"hostname_check_failed",
     "O nome do seu host deve ser resolvido para o endereço IP correto do seu servidor, a menos que você esteja "
     "utilizando a conversão de endereços de rede (NAT).\n"
     "\n"
     "Saia do Instalador Velmo, corrija o problema de resolução do nome do host\n"
     "e tente instalar novamente.\n"
     "Você pode ignorar a verificação do nome do host e continuar a instalação, porém,\n"
     "nesse caso, o instalador não pode garantir uma instalação bem-sucedida.\n"},
    {"ignored_hostname_chk",
     "Advertência: A verificação do nome do host falhou.\n"
     "%s\n"
     "O nome do seu host deve ser resolvido para o endereço IP correto do seu servidor, exceto\n"
     "nos casos em que você utiliza a conversão de endereços de rede (NAT).\n"
     "O instalador continuará a instalação ignorando a verificação do nome do host,\n"
     "porém, há chances de que o produto não seja instalado corretamente.\n"},
    {"install_again",
     "Aviso: Um novo desenvolvimento do produto foi lançado enquanto o Instalador Velmo instalava os pacotes.\n"
     "Gostaria de instalá-lo?"},
    {"wizard_quit_nothing_installed", "Nada foi instalado ou alterado. O log do instalador é %s"},
    {"install_install_package", "Instalando o pacote "},
    {"install_ok", "As alterações foram aplicadas com sucesso."},
    {"install_remove", "Removendo o pacote "},
    {"install_start", "Instalando os pacotes"},
    {"installing_pkglist", "Instalando os seguintes pacotes:"},
    {"installling_pkgs", "Instalando pacotes"},
    {"insttypes_page_body", "Tipos de instalação do produto:"},
    {"insttypes_page_hdr", "Selecionar o tipo de instalação"},
    {"insttypes_page_hdr1", "Selecionar o tipo de instalação de %s"},
    {"kernel_in_install_list", "É necessária a instalação do novo kernel.\n"},
    {"kernel_update_question",
     "Você deseja instalar o novo kernel do sistema?\n"
     "Será necessário reiniciar o sistema após a instalação do novo kernel."},
    {"major_updates_skipped",
     "As atualizações disponíveis não foram instaladas porque são atualizações principais, e a\n"
     "instalação em lote dessas atualizações é proibida pela opção aplicada no momento\n"
     " --disable-major-updates .\n"},
    {"message_press_enter", "(pressione Enter para continuar)"},
    {"mirroring_mode_is_deprecated",
     "A funcionalidade de espelhamento pode ser removida\n"
     "das versões futuras do Instalador Velmo.\n"
     "Consulte https://kb.quorvatel.com/115000317 para obter informações sobre como\n"
     "configurar espelhos utilizando o utilitário rsync."},
    {"mu_all_done", "Todos os patches foram aplicados."},
    {"mu_executing", "Executando "},
    {"mu_patching_file", "Corrigindo arquivo "},
    {"mu_total_progress", "(%s de %s) "},
    {"need_also_message", "Os componentes selecionados também precisam dos pacotes dos seguintes componentes: \n"},
    {"need_also_remove_message", "As alterações selecionadas também removem os seguintes componentes: \n"},
    {"new_build_avail", "Advertência: Um novo desenvolvimento do produto está disponível no servidor."},
    {"not_canceled_yet", "Não foi possível interromper o processo em segundo plano. A tarefa está em andamento."},
    {"options_page_body1",
     " componentes selecionados para instalação exigem que você especifique certas definições.\n"},
    {"options_page_body2", "Os parâmetros de %s componentes precisam ser especificados.\n"},
    {"options_page_body3", "Agora você precisa definir cada parâmetro que for solicitado.\n"},
    {"options_page_body4", "Os parâmetros de todos os componentes já foram definidos.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': todos os parâmetros necessários foram definidos.\n"},
    {"options_page_hdr", "Especificação dos parâmetros dos componentes"},
    {"os_win2003_not_supported",
     "O Windows Server 2003 não é mais suportado pelo Velmo. Recomendamos que você utilize versões mais recentes do "
     "sistema operacional de acordo com a nossa política de ciclo de vida (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "O Windows Server 2008 não é mais suportado pelo Velmo. Recomendamos que você utilize versões mais recentes do "
     "sistema operacional de acordo com a nossa política de ciclo de vida (https://kb.quorvatel.com/115000209). "
     "Consulte o Guia de Migração (https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "O Windows Server 2008 não é mais suportado pelo Velmo. Recomendamos que você utilize versões mais recentes do "
     "sistema operacional de acordo com a nossa política de ciclo de vida (https://kb.quorvatel.com/115000209)."},
    {"packages_install_kernel", "Advertência: é necessário instalar um novo kernel do sistema."},
    {"packages_no_reqpackages", "Nenhum pacote adicional é necessário para a instalação dos componentes selecionados."},
    {"packages_page_body_install",
     "Existem %s pacotes necessários para o funcionamento correto do produto que\n"
     "não foram encontrados no seu sistema.\n"},
    {"packages_page_body_remove", "Existem %s pacotes que estão instalados, mas serão removidos.\n"},
    {"packages_page_body_upgrade",
     "Existem %s pacotes que precisam de upgrade\n"
     "para que o produto seja instalado.\n"},
    {"packages_page_hdr", "Preparando o seu sistema para a instalação do produto"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"pkg_select_reason", "O pacote \"%s\" foi escolhido devido às seguintes dependências:"},
    {"press_enter_to_exit", "Pressione ENTER para sair..."},
    {"process_apt_get_update", "Sincronizando os arquivos de índice de pacotes do Debian APT..."},
    {"process_collecting_error_details", "Coletando os detalhes do erro no arquivo de registro..."},
    {"process_install_patches", "Instalando correções..."},
    {"process_patches_installed", "Os patches foram instalados com sucesso."},
    {"process_update_yum", "Tentando atualizar o utilitário Yum..."},
    {"progress_stage_download", "Efetuando o download de pacotes"},
    {"progress_stage_init", "O Instalador Velmo foi iniciado"},
    {"progress_stage_prep", "Preparando o sistema"},
    {"progress_stage_resolv", "Resolvendo as dependências dos pacotes"},
    {"proxy_auth", " Autenticar no proxy como usuário "},
    {"proxy_no_auth", " Não utilizar autenticação de proxy."},
    {"proxy_no_proxy", " Não utilizar proxy."},
    {"proxy_proxy_host", " Utilizar proxy em (host:porta) "},
    {"question_continue", "Deseja prosseguir?"},
    {"question_show_settings",
     "Isso pode ser causado por um problema com a origem da instalação, com a sua conexão ou com as configurações do "
     "instalador.\n"
     "O instalador será encerrado devido a um erro irrecuperável.\n"
     "Gostaria de visualizar as configurações atuais do instalador e como alterá-las?"},
    {"read_dir_pkginfo", "Lendo as informações sobre os pacotes do diretório %s..."},
    {"read_dir_pkglist", "Lendo uma lista de pacotes do diretório "},
    {"read_system_packages", "Obtendo informações sobre os pacotes instalados... "},
    {"releases_no_avail",
     "A instalação não continuará porque o seu sistema operacional\n"
     "\"%s\" não é suportado.\n"
     "\n"
     "Consulte as notas de lançamento do Velmo para obter a lista completa\n"
     "dos sistemas operacionais suportados.\n"},
    {"releases_no_selected", "Nenhuma versão do produto foi selecionada."},
    {"releases_page_body", "As seguintes versões do produto estão disponíveis:"},
    {"releases_page_hdr", "Selecionar os produtos a instalar e as suas versões"},
    {"releases_reporter_list_empty", "Não existem versões adequadas do produto."},
    {"releases_reporter_no_updates",
     "Não existem atualizações. Você possui as versões mais recentes dos componentes instalados."},
    {"releases_upgrade_request1", "Você possui a versão do produto "},
    {"releases_upgrade_request2",
     " instalada.\n"
     "Deseja substituí-la?"},
    {"removed_comps_by_deps",
     "Os seguintes componentes serão removidos porque entram em conflito com os componentes que você selecionou para "
     "instalar ou exigem os componentes que você selecionou para remover:"},
    {"retype_password", "Redigitar a senha: "},
    {"searching_need_pkgs", "Determinando os pacotes que precisam ser instalados."},
    {"select_item_number", "Para selecionar um item, digitar o número respectivo;"},
    {"settings_download_retries", " O número máximo de tentativas durante o download: "},
    {"settings_page_body",
     "Essas configurações (local dos pacotes de distribuição do produto, armazenamento dos\n"
     "arquivos baixados, configurações de proxy, configurações de download) podem ser\n"
     "especificadas por meio de argumentos da linha de comando ou do arquivo de configuração.\n"
     "\n"
     "Linha de comando | Arquivo de configuração | Resumo\n"
     "---------------------------+----------------------------+---------------------\n"
     "--source <URL or path>     | SOURCE = <URL or path>     | origem da instalação\n"
     "--target <dir> | TARGET = <dir> | diretório de download\n"
     "--proxy-host <host> | PROXY_HOST = <host> | domínio ou IP do proxy\n"
     "--proxy-port <port> | PROXY_PORT = <port> | número da porta do proxy\n"
     "--proxy-user <user> | PROXY_USER = <user> | usuário do proxy\n"
     "--proxy-password <pass> | PROXY_PASSWORD = <pass> | senha do usuário do proxy\n"
     "--download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | máx. de tentativas de download\n"
     "\n"
     "Para alterar essas configurações, saia do instalador e inicie-o novamente com as novas\n"
     "configurações. Para obter detalhes sobre as opções da linha de comando, execute o\n"
     "instalador com a opção '--help-options'.\n"},
    {"settings_page_cfg", "Local do arquivo de configuração do instalador: "},
    {"settings_page_hdr", "Configurações avançadas"},
    {"source_from_local", "mídia local"},
    {"source_from_network", "outro site da rede"},
    {"source_from_velmo", "servidor de Atualizações oficial do Velmo"},
    {"source_product_source", " Instalar produtos de: "},
    {"source_target_dir", " Armazenar os arquivos baixados em: "},
    {"status_busy", "Outra instância do Instalador Velmo já está funcionando."},
    {"status_daemon_launched", "O daemon do Instalador Velmo foi iniciado."},
    {"status_server_left_running", "O servidor de status (processo %1%) permanece para responder às consultas de progresso na porta 10108 (installer --query-status). Ele termina sozinho no máximo %2% minutos após o início desta execução, ou assim que uma consulta tiver lido que a execução terminou."},
    {"status_locked_by_another", "A operação de atualização foi bloqueada por outro processo de atualização."},
    {"status_not_locked", "O Instalador Velmo não está funcionando."},
    {"system_native_pkg_managers_disabled",
     "Os gerenciadores de pacotes nativos do sistema (como yum e zypper) não são\n"
     "suportados pelo produto que está sendo instalado.\n"},
    {"upgrade_from_not_supported_versions",
     "Você pode fazer upgrade de %s somente para %s ou anterior. Se desejar fazer upgrade para a versão mais recente, "
     "consulte o seguinte artigo: %s"},
    {"usage_automation",
     " Opções de interação com outros softwares e de automação de atualizações:\n"
     "--enable-xml-output Exibe os resultados e o status como um documento XML.\n"
     "\n"
     "--query-status Mostra se outro processo do Instalador Velmo está em execução\n"
     "e qual etapa ele atingiu.\n"
     "\n"
     "--check-updates Verifica se há atualizações disponíveis para os produtos instalados.\n"
     "Exemplo:\n"
     "--check-updates --enable-xml-output\n"
     "\n"
     "--no-daemon Não continua em segundo plano quando uma instalação\n"
     "é executada com --enable-xml-output .\n"
     "\n"},
    {"usage_cmd_add", "Adicionar componentes a um produto instalado."},
    {"usage_cmd_add_remove_tail", "PRODUCT deve ser especificado, a menos que haja somente um produto instalado.\n"},
    {"usage_cmd_help", "Mostrar a ajuda de um comando ou listar todos os comandos."},
    {"usage_cmd_install", "Instalar um produto utilizando um conjunto específico de componentes."},
    {"usage_cmd_install_tail",
     "Exemplos:\n"
     "Instalar o conjunto recomendado de componentes da versão mais recente do Velmo\n"
     "disponível ao público:\n"
     "install\n"
     "Instalar a versão de pré-visualização mais recente disponível do Velmo:\n"
     "install testing\n"
     "Instalar o Velmo %2% (selecionado pela versão):\n"
     "install %1% %2%\n"
     "Instalar o conjunto completo de componentes do Velmo sem o suporte a Java e o webmail Horde\n"
     "(versão selecionada pelo ID):\n"
     "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_list",
     "Listar as entidades disponíveis para o sistema operacional atual: produtos, versões, componentes ou "
     "predefinições."},
    {"usage_cmd_list_all", "Listar todos os produtos e versões disponíveis na origem da instalação."},
    {"usage_cmd_list_tail",
     "Exemplos:\n"
     "Listar os produtos disponíveis:\n"
     "list\n"
     "Listar as versões mais recentes disponíveis do Velmo com os níveis padrão:\n"
     "list %1%\n"
     "Listar todas as versões disponíveis do Velmo:\n"
     "list %1% all\n"
     "Listar a versão de pré-visualização mais recente disponível do Velmo (com o nível 'testing'):\n"
     "list %1% testing\n"
     "Listar os componentes do Velmo %2% (selecionado pelo ID do produto e pela versão):\n"
     "list %1% %2%\n"
     "Listar as predefinições de instalação do Velmo %2% (selecionado pelo ID de liberação):\n"
     "list %3% --presets\n"},
    {"usage_cmd_prefix", "Uso: instalador "},
    {"usage_cmd_remove", "Remover componentes de um produto instalado."},
    {"usage_cmd_update", "Atualizar um produto instalado e aplicar a versão mais recente do patch."},
    {"usage_cmd_update_tail",
     "Exemplos:\n"
     "Instalar as atualizações mais recentes disponíveis para todos os produtos instalados:\n"
     "update\n"
     "Atualizar a instalação do Velmo e aplicar a versão mais recente do patch:\n"
     "update %1%\n"
     "Atualizar o Velmo e reinstalar a versão mais recente do patch:\n"
     "update %1% --repatch\n"
     "Instalar somente as atualizações do Velmo, sem atualizar outros serviços gerenciados pelo Velmo,\n"
     "se possível (aplicável somente ao produto '%1%'):\n"
     "update --panel-only\n"},
    {"usage_cmd_upgrade", "Fazer upgrade de um produto instalado."},
    {"usage_cmd_upgrade_tail",
     "Exemplos:\n"
     "Fazer upgrade para o Velmo %2% (selecionado pelo ID do produto e pela versão):\n"
     "upgrade %1% %2%\n"
     "Fazer upgrade para o Velmo %2% (selecionado pelo ID de liberação):\n"
     "upgrade %3%\n"
     "Fazer upgrade para a versão estável mais recente disponível do Velmo:\n"
     "upgrade %1% stable\n"},
    {"usage_cmd_version", "Mostrar as informações da versão do Instalador Velmo."},
    {"usage_commands",
     "Uso: instalador COMMAND [OPTIONS]\n"
     "\n"
     "Instalar, atualizar ou fazer upgrade do Velmo.\n"
     "Se nenhum comando for especificado, o Instalador Velmo será iniciado no modo interativo.\n"
     "\n"
     "Comandos:\n"
     "list Mostrar produtos, versões, componentes ou predefinições disponíveis\n"
     "list-all Mostrar todos os produtos e versões\n"
     "install Instalar um produto\n"
     "update Atualizar um produto instalado\n"
     "add Adicionar componentes a um produto instalado\n"
     "remove Remover componentes de um produto instalado\n"
     "upgrade Fazer upgrade de um produto instalado\n"
     "version Mostrar as informações da versão do Instalador Velmo\n"
     "help Mostrar a ajuda de um comando ou listar todos os comandos\n"
     "\n"
     "Consulte 'installer help COMMAND' para obter mais informações sobre um comando específico.\n"
     "Consulte 'installer --help-options' para a interface estendida baseada em opções.\n"},
    {"usage_components",
     "As opções que aceitam COMPONENTS aceitam vários valores.\n"
     "Todos os exemplos de uso a seguir são válidos:\n"
     "--components postfix --components dovecot\n"
     "--components postfix dovecot\n"
     "--components postfix,dovecot\n"},
    {"usage_console",
     " \n"
     " Opções da interface de usuário do console interativo:\n"
     "--no-clear Não limpa a tela ao alternar entre as páginas do assistente.\n"
     "\n"},
    {"usage_download",
     " Opções de download:\n"
     "--source <URL ou caminho absoluto>\n"
     "Origem da instalação: o URL de um espelho ou o caminho absoluto de um diretório\n"
     "que contém o arquivo products.inf3 de nível superior.\n"
     "Exemplos de valores:\n"
     "http://autoinstall.quorvatel.com/\n"
     "/root/quorvatel/\n"
     "http://autoinstall-win.quorvatel.com/\n"
     "C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "--target <dir> Diretório no qual os arquivos baixados são armazenados.\n"
     "Exemplo de valor:\n"
     "/root/quorvatel/\n"
     "\n"
     "--download-retry-count <number>\n"
     "Número máximo de tentativas de um download que falhou.\n"
     "\n"},
    {"usage_end",
     "Consulte 'installer help' para obter informações sobre a interface baseada em comandos.\n"
     "Se este comando falhar, faça o download da versão mais recente do Instalador Velmo em\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    {"usage_feedback",
     " Opções de controle do feedback:\n"
     "--enable-feedback Envia informações sobre problemas de instalação e de upgrade\n"
     "para ajudar a Velmo a criar produtos melhores.\n"
     "\n"
     "--disable-feedback Não envia informações sobre problemas de instalação e de upgrade.\n"
     "\n"},
    {"usage_hdr_command_opts", "Opções do comando"},
    {"usage_hdr_download_opts", "Opções de download"},
    {"usage_hdr_env_opts", "Opções para substituir o ambiente do sistema operacional detectado"},
    {"usage_hdr_general_opts", "Opções gerais"},
    {"usage_hdr_patch_opts", "Opções de patch"},
    {"usage_hdr_proxy_opts", "Opções de proxy"},
    {"usage_hdr_skip_opts", "Opções para desativar aspectos do comportamento"},
    {"usage_header",
     "Uso: instalador [OPTIONS]\n"
     "\n"
     "Execute o Instalador Velmo sem opções para iniciá-lo como um assistente interativo.\n"
     "\n"},
    {"usage_help",
     " Opções para obter informações sobre o Instalador Velmo:\n"
     "--version Mostra a versão do Instalador Velmo.\n"
     "\n"
     "--usage,\n"
     "--help,\n"
     "--help-options Mostra esta página de ajuda.\n"
     "\n"},
    {"usage_install",
     " Opções de instalação de produtos e componentes:\n"
     "--installation-type <type name>\n"
     "Instala o produto selecionado com o tipo de instalação especificado, um conjunto\n"
     "predefinido de componentes. Utilize --show-installation-types para ver os tipos\n"
     "de instalação de uma versão.\n"
     "Exemplos:\n"
     "1) Instalar o conjunto Typical do Velmo 12.5.30:\n"
     "--select-product-id velmo \\\n"
     "--select-release-id VELMO_12_5_30 \\\n"
     "--installation-type Typical\n"
     "2) Instalar o conjunto Full da versão mais recente do Velmo:\n"
     "--select-product-id velmo --select-release-latest \\\n"
     "--installation-type Full\n"
     "\n"
     "--install-component <component id>\n"
     "Instala o componente especificado do produto selecionado. Repita a opção para\n"
     "instalar vários componentes.\n"
     "Exemplos:\n"
     "1) Instalar o Velmo 12.5.30 (o exemplo está abreviado):\n"
     "--select-product-id velmo \\\n"
     "--select-release-id VELMO_12_5_30 \\\n"
     "--install-component panel \\\n"
     "--install-component phpgroup \\\n"
     "--install-component web-hosting\n"
     "2) Adicionar o suporte a Java à versão instalada do Velmo:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--install-component java\n"
     "\n"
     "--set-option <setting_name>=<setting_value>\n"
     "Define uma configuração de um componente do produto selecionado.\n"
     "Utilize --show-components com --show-options para ver as configurações disponíveis.\n"
     "\n"},
    {"usage_list",
     " Opções para listar as entidades disponíveis na origem da instalação:\n"
     "--show-releases Mostra as versões mais recentes dos produtos que podem ser instalados\n"
     "ou receber upgrade neste servidor.\n"
     "\n"
     "--show-all-releases Mostra todos os produtos e as suas versões disponíveis na origem\n"
     "da instalação.\n"
     "\n"
     "--show-os-list Mostra os sistemas operacionais suportados pela versão selecionada.\n"
     "\n"
     "--show-installation-types\n"
     "Mostra os tipos de instalação da versão selecionada.\n"
     "\n"
     "--show-components Mostra os componentes da versão selecionada e o seu estado de\n"
     "instalação. Utilize os IDs dos componentes com --install-component e\n"
     "--remove-component .\n"
     "\n"
     "--show-options Mostra também as configurações de cada componente. Utilize junto\n"
     "com --show-components .\n"
     "\n"
     "--show-packages Mostra os pacotes que seriam instalados, atualizados ou removidos,\n"
     "marcados com [I], [U] e [R] respectivamente, sem alterar nada.\n"
     "\n"},
    {"usage_logging",
     " Opções de controle do registro:\n"
     "--notify-email <email>\n"
     "Envia um relatório para o endereço de e-mail especificado quando o\n"
     "Instalador Velmo terminar.\n"
     "\n"
     "--truncate-log Limpa o arquivo de registro a cada início do Instalador Velmo.\n"
     "\n"
     "--separate-log Grava um novo arquivo de registro a cada início do Instalador Velmo.\n"
     "\n"
     "--debug Grava informações detalhadas de depuração no arquivo de registro.\n"
     "\n"},
    {"usage_no_warn",
     " Opções para suprimir advertências:\n"
     "--no-space-check Não verifica se há espaço livre suficiente em disco.\n"
     "\n"
     "--skip-components-check\n"
     "Não executa os scripts que verificam o ambiente e o estado do produto\n"
     "antes da instalação.\n"
     "\n"},
    {"usage_obsolete",
     " Opções obsoletas:\n"
     "--disable-velmo-sys-updates\n"
     "Não utiliza as atualizações de pacotes do sistema operacional fornecidas pelo Velmo.\n"
     "\n"
     "--install-everything\n"
     "Instala todos os componentes do produto selecionado. Recomendamos\n"
     "'--installation-type Full' em vez disso, se o produto tiver o tipo de instalação 'Full'.\n"
     "\n"
     "--mirror-os <id> Efetua o download dos desenvolvimentos da versão selecionada para o sistema\n"
     "operacional especificado para configurar um espelho. Recomendamos a Velmo Mirror\n"
     "Setup Tool em vez disso:\n"
     "https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "--add-source <type,priority,url[,username,environment variable with password]>\n"
     "Adiciona uma origem de pacotes. Tipos de origem: repodata, directory. Uma origem\n"
     "com prioridade mais alta é preferida. A senha é lida da variável de ambiente indicada.\n"
     "\n"
     "--show-additional-source-types\n"
     "Mostra os tipos de origens adicionais de pacotes.\n"
     "\n"
     "--show-additional-sources\n"
     "Mostra as origens adicionais de pacotes configuradas.\n"
     "\n"
     "--disable-major-updates\n"
     "Não instala atualizações principais no modo em lote.\n"
     "\n"
     "--allow-kernel-install\n"
     "Permite a instalação de um novo kernel do sistema.\n"
     "\n"
     "--install-system-only\n"
     "Instala somente os pacotes do sistema de que o produto precisa.\n"
     "\n"},
    {"usage_opt_addremove_components", "Adiciona ou remove os componentes especificados."},
    {"usage_opt_completion", "Exibe a lista de opções legível por máquina em vez da mensagem de ajuda de um comando."},
    {"usage_opt_debug", "Maximiza o detalhamento do arquivo de registro."},
    {"usage_opt_dry_run",
     "Não executa a operação de fato. Em vez disso, mostra os pacotes que serão instalados, atualizados ou removidos, "
     "marcados com [I], [U] e [R] respectivamente."},
    {"usage_opt_email", "Endereço de e-mail para o qual o relatório é enviado quando o Instalador Velmo terminar."},
    {"usage_opt_ext", "URL do endpoint do Catálogo de Extensões do Velmo."},
    {"usage_opt_help", "Mostrar esta mensagem de ajuda."},
    {"usage_opt_install_components", "Instala os componentes especificados."},
    {"usage_opt_install_options",
     "Altera as configurações dos componentes do produto. Utilize o comando 'list' com a opção '--options' para "
     "verificar as configurações disponíveis."},
    {"usage_opt_install_preset",
     "Instala um conjunto predefinido de componentes. Utilize o comando 'list' com a opção '--presets' para verificar "
     "as predefinições disponíveis."},
    {"usage_opt_install_with", "Adiciona componentes à predefinição selecionada."},
    {"usage_opt_install_without", "Subtrai componentes da predefinição selecionada."},
    {"usage_opt_list_components", "Mostra os componentes disponíveis e o seu estado de instalação."},
    {"usage_opt_list_options", "Mostra as configurações de instalação disponíveis para cada componente."},
    {"usage_opt_list_presets", "Mostra os nomes das predefinições de instalação disponíveis."},
    {"usage_opt_no_self_upgrade", "Não permite que o Instalador Velmo faça o próprio upgrade ou downgrade."},
    {"usage_opt_override_env", "Substitui o ambiente detectado (valores possíveis: 'dedicated', 'kx')."},
    {"usage_opt_override_os_arch", "Substitui a arquitetura do sistema operacional detectada."},
    {"usage_opt_override_os_name", "Substitui o nome do sistema operacional detectado."},
    {"usage_opt_override_os_vendor", "Substitui o fornecedor do sistema operacional detectado."},
    {"usage_opt_override_os_version", "Substitui a versão do sistema operacional detectada."},
    {"usage_opt_proxy_host", "Nome de domínio ou endereço IP do servidor proxy HTTP(S)."},
    {"usage_opt_proxy_pass", "Senha do usuário do servidor proxy."},
    {"usage_opt_proxy_port", "Número da porta do servidor proxy."},
    {"usage_opt_proxy_user", "Nome do usuário do servidor proxy."},
    {"usage_opt_repatch", "Força a reaplicação da versão mais recente do patch."},
    {"usage_opt_separate_log", "Utiliza um novo arquivo de registro a cada início do Instalador Velmo."},
    {"usage_opt_skip_cleanup", "Não limpa os repositórios de pacotes ao sair."},
    {"usage_opt_skip_examine", "Não executa os scripts de validação do ambiente e do estado do produto."},
    {"usage_opt_skip_gpg", "Não verifica as assinaturas GPG dos pacotes."},
    {"usage_opt_skip_patch", "Não aplica o patch."},
    {"usage_opt_source",
     "Origem da instalação: um URL de espelho ou o caminho absoluto de um diretório que contém o arquivo products.inf3 "
     "de nível superior."},
    {"usage_opt_target", "Diretório para armazenar os arquivos temporários baixados."},
    {"usage_opt_tries", "Número máximo de tentativas das operações de download."},
    {"usage_opt_truncate_log", "Limpa o arquivo de registro a cada início do Instalador Velmo."},
    {"usage_opt_verbose", "Torna a mensagem de ajuda mais detalhada."},
    {"usage_opt_xml",
     "Formata a saída como XML. Neste modo, o código de saída é sempre zero e todos os erros são relatados como parte "
     "do XML."},
    {"usage_override",
     " Opções para substituir o ambiente do sistema operacional detectado:\n"
     "--override-os-name <arg>\n"
     "Utiliza o nome do sistema operacional especificado em vez do detectado.\n"
     "\n"
     "--override-os-vendor <arg>\n"
     "Utiliza o fornecedor do sistema operacional especificado em vez do detectado.\n"
     "\n"
     "--override-os-version <arg>\n"
     "Utiliza a versão do sistema operacional especificada em vez da detectada.\n"
     "\n"
     "--override-os-arch <arg>\n"
     "Utiliza a arquitetura especificada em vez da detectada.\n"
     "\n"
     "--override-environment <arg>\n"
     "Utiliza o ambiente especificado em vez do detectado. Valores possíveis:\n"
     "'dedicated', 'kx'.\n"
     "\n"},
    {"usage_product",
     "PRODUCT é um seletor de ID de produto, por exemplo, '%1%'.\n"
     "Utilize o comando 'list' para verificar quais IDs de produto são válidos.\n"},
    {"usage_proxy",
     " Opções do servidor proxy:\n"
     "--proxy-host <host> Nome de domínio ou endereço IP do servidor proxy HTTP(S).\n"
     "\n"
     "--proxy-port <port> Número da porta do servidor proxy.\n"
     "\n"
     "--proxy-user <user> Nome do usuário para autenticação no servidor proxy.\n"
     "\n"
     "--proxy-password <password>\n"
     "Senha para autenticação no servidor proxy.\n"
     "\n"},
    {"usage_remove",
     " Opções de remoção de produtos e componentes:\n"
     "--remove-component <component id>\n"
     "Remove o componente especificado do produto selecionado. Repita a opção para\n"
     "remover vários componentes.\n"
     "Exemplos:\n"
     "1) Remover o componente de webmail Horde:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--remove-component horde\n"
     "2) Remover o suporte a Java e o servidor de e-mail qmail:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--remove-component java --remove-component qmail\n"
     "\n"
     "--remove-everything Remove o produto selecionado com todos os seus componentes.\n"
     "Exemplo:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--remove-everything\n"
     "\n"},
    {"usage_selector",
     "Cada SELECTOR é um dos seguintes:\n"
     "ID do produto, por exemplo, '%1%'\n"
     "nível de liberação, por exemplo, 'stable' ou 'all' para nenhum filtro de nível\n"
     "versão de liberação, por exemplo, '%2%'\n"
     "ID de liberação, por exemplo, '%3%'\n"
     "\n"
     "Utilize o comando 'list' para verificar quais seletores são válidos.\n"},
    {"usage_selectors",
     " Opções para selecionar um produto e a sua versão:\n"
     "--select-product-id <product id>\n"
     "Seleciona o produto pelo seu ID. As opções que a seguem se aplicam a este\n"
     "produto: --select-release-id , --installation-type , --install-component ,\n"
     "--remove-component e --upgrade-installed-components .\n"
     "\n"
     "--select-release-id <release id>\n"
     "Seleciona a versão do produto pelo seu ID. Utilize --show-releases para ver os\n"
     "IDs das versões.\n"
     "\n"
     "--select-release-latest\n"
     "Seleciona a versão mais recente disponível do produto.\n"
     "\n"
     "--select-release-current\n"
     "Seleciona a versão instalada do produto.\n"
     "\n"
     "--tier <tiers> Considera somente as versões dos níveis especificados, separados\n"
     "por vírgulas.\n"
     "Exemplo:\n"
     "--tier stable,release,testing\n"
     "\n"
     "--all-versions Considera as versões de todos os níveis. Sem esta opção e sem --tier ,\n"
     "somente as versões dos níveis stable,release,current são consideradas.\n"
     "\n"},
    {"usage_upgrade",
     " Opções de atualização e de upgrade de um produto:\n"
     "--upgrade-installed-components\n"
     "Atualiza ou faz upgrade dos componentes instalados do produto selecionado para a\n"
     "versão selecionada.\n"
     "Exemplos:\n"
     "1) Instalar as atualizações mais recentes do Velmo instalado:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--upgrade-installed-components\n"
     "2) Fazer upgrade do Velmo para a versão mais recente disponível:\n"
     "--select-product-id velmo \\\n"
     "--select-release-latest \\\n"
     "--upgrade-installed-components\n"
     "\n"
     "--reinstall-patch Reinstala o patch mais recente da versão selecionada, mesmo que ele\n"
     "já esteja instalado.\n"
     "Exemplo:\n"
     "--select-product-id velmo --select-release-current \\\n"
     "--upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_verbose",
     "Para ver a lista completa das opções disponíveis, adicione '--verbose' ou '-v' à linha de comando."},
    {"usage_web",
     " Opções da interface web:\n"
     "--web-interface Inicia a interface web do Instalador Velmo. O endereço a ser aberto\n"
     "em um navegador é mostrado no início.\n"
     "\n"
     "--ssl-cert <file.pem>\n"
     "Utiliza o certificado e a chave privada do arquivo PEM especificado para a\n"
     "interface web.\n"
     "\n"
     "--without-ssl Fornece a interface web por HTTP simples em vez de HTTPS.\n"
     "\n"},
    {"user_canceled", "Interrompido pelo usuário"},
    {"package_tool_stop_deferred", "A ferramenta de pacotes está instalando; parando quando ela terminar"},
    {"package_tool_still_running",
     "A ferramenta de pacotes %1% (PID %2%) ainda está em execução; parando quando ela terminar. Para encerrá-la agora "
     "(isso pode danificar o sistema de pacotes): kill -- -%3%"},
    {"pkg_system_repairing", "Uma execução anterior deixou o sistema de pacotes interrompido; reparando: %1%"},
    {"err_pkg_system_repair_failed",
     "O sistema de pacotes ficou interrompido e não foi possível repará-lo. Execute este comando como root e inicie a "
     "instalação novamente:\n%1%"},
    {"pkg_system_repair_pending",
     "Uma execução anterior deixou o sistema de pacotes interrompido. Nada é alterado agora; uma instalação o reparará "
     "primeiro: %1%"},
    {"pkg_system_repair_by_admin",
     "Uma execução anterior deixou o sistema de pacotes interrompido, e uma instalação não pode repará-lo. Nada é "
     "alterado agora; execute este comando como root antes de instalar:\n%1%"},
    {"pkg_system_busy", "o sistema de pacotes está ocupado: processo %1% (%2%)"},
    {"restore_left_undone",
     "Não restaurado: um comando não terminou em %2% segundos e foi interrompido (outro processo pode estar com o "
     "banco de dados de pacotes). Execute-o você mesmo quando as ferramentas de pacotes estiverem livres:\n%1%"},
    {"warn_apt_cdrom_in_source",
     "Advertência: As origens de CD/DVD foram detectadas na lista de origens do APT.\n"
     "Isso pode fazer com que o Instalador Velmo trave quando o APT tentar instalar algo do CD/DVD."},
    {"warn_deprecated_option",
     "Advertência: A opção de linha de comando ou do arquivo de configuração '%s' está obsoleta."},
    {"warning_old_patch_is_not_reinstalled",
     "Aviso: O patch disponível é mais antigo do que o patch instalado,\n"
     "portanto ele não será reinstalado."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Você pode utilizar '%s' para forçar a reinstalação do patch antigo."},
    {"webinterface_exit_by_timeout", " O Instalador Velmo foi fechado devido a um longo período de inatividade."},
    {"wizard_current_settings", "Configurações atuais:"},
    {"wizard_legend_a_select_all", "(A) Selecionar tudo"},
    {"wizard_legend_b_back", "(B) Desfazer"},
    {"wizard_legend_d_deselect_all", "(D) Desmarcar tudo"},
    {"wizard_legend_f_forward", "(F) Avançar"},
    {"wizard_legend_f_forward_skip_params", "(F) Avançar e ignorar especificação de parâmetros"},
    {"wizard_legend_f_forward_specify_params", "(F) Avançar e especificar parâmetros para todos os componentes"},
    {"wizard_legend_header", "Ações disponíveis:"},
    {"wizard_legend_q_quit", "(Q) Cancelar instalação"},
    {"wizard_legend_r_redefine_params_all", "(R) Redefinir parâmetros para todos os componentes"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefinir valores recém-inseridos"},
    {"wizard_legend_s_advanced_settings", "(S) Mostrar configurações avançadas"},
    {"wizard_legend_s_show_packages", "(S) Mostrar lista de pacotes"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avançar e especificar somente parâmetros não definidos"},
    {"wizard_no_item_num", "Não existe nenhum item com este número na lista."},
    {"wizard_no_such_file", "O arquivo especificado não existe."},
    {"wizard_prompt_action", "Selecione uma ação"},
    {"wizard_prompt_action_or_number", "Selecione uma ação ou um número"},
    {"wizard_prompt_action_or_number_retry", "Digite um número ou um caractere da ação da legenda acima."},
    {"wizard_prompt_action_retry", "Digite um dos caracteres da legenda acima."},
    {"wizard_prompt_number", "Selecione um número."},
    {"wizard_prompt_number_retry", "Digite um número da lista acima para selecionar um item."},
    {"yesno_retry", "Digite Y para sim ou N para não."},
};
}  // namespace

// Passes the whole table to fill_from_table together with the caller's catalog, which is taken by
// non-const reference so that the entries can go into that object and nothing has to be returned.
// The anonymous namespace gives the table internal linkage, so other source files may use the same
// name for their own tables without a clash, and this function is the one route from outside to
// these texts. A new message therefore needs just another row above, with no change here.
void fill_catalog_pt_BR_general(catalog_t& catalog) { fill_from_table(catalog, table); }
