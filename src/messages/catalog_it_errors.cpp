// Italian texts of the error catalog: error reports and validation of settings.
#include "messages/CatalogTables.h"

namespace {
// Pairs message keys with Italian texts for installer errors and setting checks, and hands them to
// a caller's catalog through the one function at the end. Keys are what the two sides share, so
// translate only the second string. Keep the number and order of %s marks: err_no_release_id takes
// the release first, then the product. Numbered marks can repeat, as %1% does in
// err_opt_setting_required. Adjacent literals join with nothing between them, so a wrapped
// sentence needs its space inside the quotes and a line break needs \n. Some texts end in a colon,
// space or newline; keep these endings when editing.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Elenco separato da virgole non valido.\n"
     "Quando si specificano valori che contengono spazi,\n"
     "racchiudere ogni valore tra virgolette doppie."},
    {"err_bad_component", "La descrizione del componente non è corretta."},
    {"err_no_debpartver", "Si è verificato un errore interno in DebVersion, linea &lt;line number&gt;"},
    {"err_exec_pipefail", "Impossibile creare una pipe per un comando esterno."},
    {"err_exec_forkfail", "Impossibile avviare un processo per un comando esterno."},
    {"err_exec_systemfail", "Impossibile eseguire la shell dei comandi /bin/sh."},
    {"err_exec_execfail", "Impossibile eseguire un comando esterno."},
    {"err_exec_pipenoblock", "Impossibile impostare la pipe di un comando esterno in modalità non bloccante."},
    {"err_exec_pipenoread", "Impossibile leggere l'output di un comando esterno."},
    {"err_exec_signal", "Un comando esterno è stato terminato da un segnale."},
    {"err_exec_cmd_not_found", "Impossibile eseguire il comando esterno %s: comando non trovato"},
    {"err_empty_output", "Nessun dato ricevuto dall'utility %s."},
    // Installer lock.
    {"err_lock_get", "Non è stato possibile bloccare il file &lt;file name&gt; a causa di un errore di sistema."},
    {"err_lock_locked", "Velmo Installer è già in esecuzione."},
    {"err_lock_file", "Non è stato possibile bloccare il file %s a causa di un errore di sistema: %s"},
    {"err_lock_shutdown", "Impossibile sbloccare il file %s"},
    {"err_bad_semnum", "Si è verificato un errore durante il tentativo di bloccare un file. Errore in Lock, linea .."},
    {"err_lock_failed", "Impossibile bloccare il file %s: %s"},
    {"err_unlock_failed", "Impossibile sbloccare il file %s: %s"},
    {"err_lock_test", "Impossibile verificare se il file %s è bloccato: %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Formato numerico non valido."},
    {"err_vendor_define", "Impossibile rilevare il produttore del sistema operativo."},
    {"err_opsys_define", "Impossibile rilevare il sistema operativo."},
    {"err_define_osversion", "Impossibile recuperare la versione del sistema operativo dal file %s"},
    {"err_define_os_unameversion",
     "Impossibile recuperare la versione del sistema operativo dall'output dell'utility uname."},
    {"err_define_osarch", "Impossibile recuperare l'architettura del sistema operativo."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Il file di configurazione di Velmo Installer contiene un errore."},
    {"err_basepkg_noread", "Errore interno: il metodo readInfo() non è supportato dalla classe Package"},
    {"err_cache_pkgvers", "Nella descrizione del pacchetto manca il numero di versione."},
    {"err_cache_semicolon",
     "Voce non valida nella descrizione del pacchetto: il secondo carattere non è un segno di due punti."},
    {"err_cache_shortline",
     "Descrizione del pacchetto non valida:\n"
     "una delle righe è troppo breve per essere una descrizione."},
    {"err_cache_multitag", "Voci duplicate nella descrizione del pacchetto."},
    {"err_cache_descend", "Descrizione del pacchetto non valida."},
    {"err_cache_unexpend", "Il file è incompleto"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "Impossibile scaricare la somma MD5 del nuovo file binario di Velmo Installer."},
    {"err_selfupg_avail_ver_too_low",
     "La versione %s scaricata non è adatta all'installazione del prodotto selezionato."},
    {"err_unable_to_satisfy_version",
     "La versione richiesta '%s' non è stata trovata sul server.\n"
     "Ciò può dipendere da un errore di configurazione nell'origine dell'installazione."},
    {"err_self_upgrade_failed", "Impossibile ottenere la versione richiesta di Velmo Installer: "},
    // Package dependencies.
    {"err_deps_nochance",
     "Impossibile installare i componenti selezionati a causa di problemi di dipendenza dei pacchetti."},
    {"err_bad_deps",
     "Impossibile installare i componenti selezionati a causa di problemi di dipendenza dei pacchetti."},
    {"err_deps_badpkg",
     "Impossibile proseguire con l'installazione finché il pacchetto %s non viene rimosso dal sistema."},
    {"err_deps_resolve_build", "Impossibile installare il pacchetto \"%s\"."},
    {"err_deps_install_build",
     "Non è stato possibile risolvere la dipendenza per \"%s\" richiesta dal pacchetto \"%s\"."},
    // Options files of ports.
    {"err_get_port_version",
     "Impossibile recuperare la versione della porta dalla directory %s.\n"
     "La directory non è stata trovata."},
    {"err_port_makefile", "Makefile non trovato nella porta %s"},
    {"err_pkg_readinfo", "Impossibile leggere una descrizione della porta %s: fine imprevista dell'output dei dati."},
    {"err_open_port_makefile", "Impossibile aprire %s"},
    {"err_port_mk_options", "Impossibile scrivere il file delle opzioni per la porta %s:"},
    {"err_port_mk_options_file", "Impossibile creare il file delle opzioni %s"},
    {"err_port_bad_option", "Valore dell'opzione imprevisto: %s"},
    {"err_options_write", "Si è verificato un errore durante la scrittura nel file delle opzioni %s"},
    // Regular expressions.
    {"err_bad_regexp", "Impossibile compilare l'espressione regolare '%s': %s"},
    {"err_bad_match_arg",
     "Errore interno dell'installer: è stato specificato l'argomento NULLO invece di una stringa di testo "
     "(Regexp:match(), line 31)."},
    {"err_regexp_nomem", "Memoria insufficiente per la corrispondenza di un'espressione regolare."},
    {"err_bad_subexpr",
     "Errore interno dell'installer: l'espressione regolare è stata compilata senza sottoespressioni "
     "(Regexp::getNumSubexpr(), line 45)."},
    {"err_bad_subexpr2",
     "Errore interno dell'installer: l'espressione regolare è stata compilata senza sottoespressioni "
     "(Regexp::matchSub(), line 52)."},
    {"err_regexp_nomem2",
     "Memoria insufficiente per la corrispondenza di un'espressione regolare con sottoespressioni."},
    {"err_bad_submatch",
     "La funzione getMatch non è riuscita: accetta solo espressioni regolari compilate con sottoespressioni."},
    {"err_badmatch",
     "Errore interno dell'installer: non esiste alcuna corrispondenza riuscita da cui prendere una sottoespressione "
     "(Regexp::getMatch(), line 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "Impossibile leggere la configurazione della libreria RPM."},
    {"err_deb_info_brief",
     "Impossibile recuperare le informazioni sui pacchetti installati nel sistema:\n"
     "impossibile leggere l'output dell'utility dpkg-query."},
    {"err_deb_info_apt_cache", "Impossibile recuperare le informazioni sul pacchetto %s dall'archivio apt."},
    {"err_pkg_info_brief", "Impossibile recuperare le informazioni sui pacchetti installati nel sistema."},
    {"err_rpm_info_brief",
     "Impossibile recuperare le informazioni sui pacchetti installati nel sistema:\n"
     "impossibile leggere l'output dell'utility rpm."},
    {"err_rpm_info_full", "Impossibile recuperare le informazioni dettagliate sui pacchetti installati nel sistema:"},
    {"err_rpm_info_full_read",
     "Impossibile recuperare le informazioni dettagliate sui pacchetti installati nel sistema:\n"
     "impossibile aprire l'output dell'utility rpm."},
    {"err_rpm_info_full_read_done",
     "Impossibile recuperare le informazioni dettagliate sui pacchetti installati nel sistema:\n"
     "impossibile leggere l'output dell'utility rpm."},
    {"err_msi_info_brief", "Impossibile recuperare le informazioni sui pacchetti Windows Installer installati."},
    // Separators, versions and component states.
    {"err_spsepval",
     "Errore di sintassi nella riga '%s':\n"
     "è necessario separare i valori con spazi."},
    {"err_empty_version", "Versione non specificata. Errore in Version, linea 91."},
    {"err_unkn_comp_status",
     "Errore interno in ComponentsReporter, linea 112: stato d'installazione di un componente sconosciuto."},
    // Ports collection.
    {"err_pupgr_no_port", "L'utility portupgrade non è stata trovata nella collezione delle porte."},
    {"err_no_portbal", "Impossibile trovare il file %s."},
    {"err_empty_portbal", "Il file %s è vuoto."},
    {"err_bad_ports_url",
     "URL dell'archivio delle porte non corretto.\n"
     "Specificare un URL come \"ftp://ftp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Impossibile creare una directory temporanea per la collezione delle porte."},
    {"err_unpack_ports", "Impossibile estrarre il file di archivio delle porte %s:"},
    {"err_unpack_noports", "Il file di archivio delle porte %s non contiene la directory 'ports'."},
    {"err_ports_makefile", "Impossibile trovare il file %s/Makefile nell'archivio delle porte estratto."},
    {"err_cvsup_create", "Impossibile creare il file di configurazione di cvsup %s dal modello %s:"},
    {"err_backup_mkconf", "Impossibile eseguire il backup del file /etc/make.conf."},
    {"err_mkconf_tune", "Impossibile aggiornare il file /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Impossibile installare il modello make.conf in %s"},
    {"err_sysrelease", "Impossibile recuperare la release del sistema operativo."},
    {"err_sysrelease2", "Impossibile riconoscere la release del sistema operativo nell'output dell'utility uname."},
    {"err_sysarch", "Impossibile recuperare l'architettura del sistema."},
    {"err_pktools_tmpl",
     "Impossibile creare il file di configurazione di pkgtools:\n"
     "impossibile aprire il modello %s."},
    {"err_pkgtools_wrt",
     "Impossibile creare il file di configurazione di pkgtools:\n"
     "impossibile scrivere nel file %s."},
    {"err_pkg_tools_mlt",
     "Impossibile creare il file di configurazione di pkgtools:\n"
     "il modello %s contiene più sostituzioni."},
    {"err_pktools_nosubst",
     "Impossibile creare il file di configurazione di pkgtools:\n"
     "il modello %s non contiene sostituzioni."},
    {"err_pim_install", "Impossibile copiare il file velmo.install.mk nella directory di destinazione %s."},
    {"err_cvsuping", "Si è verificato un errore durante l'aggiornamento della collezione delle porte con cvsup."},
    {"err_make_idx", "Impossibile creare l'indice della collezione delle porte."},
    {"err_portopt_get", "Impossibile recuperare i valori predefiniti delle opzioni della porta %s"},
    {"err_port_idx", "Impossibile leggere l'indice della collezione delle porte."},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "Errore di sintassi nel file %s:\n"
     "%s"},
    {"err_inf3_root", "Nel file %s non è stato trovato un elemento radice XML"},
    {"err_inf3_nonprod",
     "Errore di sintassi nel file %s:\n"
     "il nome dell'elemento radice non è corretto."},
    {"err_inf3_noid", "Nel file %s non è stato trovato l'attributo 'id' dell'elemento radice"},
    {"err_prod_keypkg", "Nel file %s non è stato trovato l'elenco dei pacchetti chiave del prodotto"},
    {"err_inf3_norel", "Nel file %s non è presente l'elenco delle versioni della release del prodotto"},
    {"err_inf3_relid", "L'attributo 'id' della versione della release non è stato trovato nel file %s, in %s"},
    {"err_inf3_relname", "L'attributo 'name' della versione della release non è stato trovato nel file %s, in %s"},
    {"err_inf3_relver", "L'attributo 'version' della versione della release non è stato trovato nel file %s, in %s"},
    {"err_inf3_upgalw",
     "L'attributo 'upgrade_allowed_from' della versione della release non è stato trovato nel file %s, in %s"},
    {"err_inf3_vndr", "L'attributo 'os_vendor' della versione non è stato trovato nel file %s, in %s"},
    {"err_inf3_osname", "L'attributo 'os_name' della versione non è stato trovato nel file %s, in %s"},
    {"err_inf3_osver", "L'attributo 'os_version' della versione non è stato trovato nel file %s, in %s"},
    {"err_inf3_osarch", "L'attributo 'os_arch' della versione non è stato trovato nel file %s in %s"},
    {"err_inf3_bcfg", "L'attributo 'config' della versione non è stato trovato nel file %s, in %s"},
    {"err_missing_attr", "L'attributo %s non è stato trovato."},
    {"err_inf_fname", "L'attributo 'config' della versione è vuoto."},
    {"err_config_parse",
     "Errore di sintassi nel file %s:\n"
     "%s"},
    {"err_binf3_build", "Il nome dell'elemento radice nel file %s non è corretto"},
    {"err_ports_file", "Nel file %s non è stato trovato l'elenco degli archivi delle porte"},
    {"err_binf3_comps", "Nel file %s non è stato trovato l'elenco dei componenti del prodotto"},
    {"err_binf3_compkey", "L'elenco dei pacchetti chiave del componente %s è vuoto."},
    {"err_binf3_nocomps2", "L'elenco dei componenti del prodotto è vuoto."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "Il componente %s è già installato."},
    {"err_comp_uninstall_not_supported", "Impossibile rimuovere il componente %s."},
    {"err_comp_notavail", "Il componente %s non è disponibile."},
    {"err_comp_required",
     "Impossibile escludere il componente %s:\n"
     "è un componente necessario."},
    {"err_comprem_required",
     "Impossibile rimuovere il componente %s:\n"
     "è un componente necessario."},
    {"err_no_comps_selected", "Non è stato selezionato alcun componente da installare."},
    {"err_no_inst_types",
     "È possibile selezionare una tipologia d'installazione solo per un prodotto non ancora installato."},
    {"err_no_diskspace",
     "Lo spazio libero su disco nella directory %s non è sufficiente. È necessario liberare %s megabyte."},
    {"err_misheaders",
     "I file di configurazione %s e %s di Velmo Installer contengono elenchi di pacchetti che non corrispondono."},
    {"err_mispkg",
     "Il pacchetto %s non è stato trovato in nessuno degli archivi dei pacchetti, pertanto non può essere installato."},
    {"err_incompatible_products", "Non è possibile installare i prodotti '%s' e '%s' sullo stesso server."},
    {"err_build_incomp", "La versione del prodotto che si è tentato di installare non è adatta al sistema operativo."},
    // Downloads and package-source lists.
    {"err_curl_init", "Impossibile inizializzare la libreria 'curl'."},
    {"err_library_missing", "Impossibile caricare la libreria %1%. Installare il pacchetto che la fornisce (%2% su Debian e Ubuntu) ed eseguire di nuovo il programma di installazione."},
    {"err_srcs_empty", "Impossibile recuperare i pacchetti perché non è stato specificato da dove scaricarli."},
    {"err_source_unreadable",
     "Impossibile leggere l'origine di installazione %s. Specificare l'origine con --source <URL o directory con "
     "products.inf3>."},
    {"err_curl_setup", "Impossibile configurare la libreria 'curl' per il download del pacchetto."},
    {"err_pkg_dwnld",
     "Impossibile scaricare il file %s:\n"
     "%s"},
    {"err_srclist_restore", "Impossibile ripristinare il file %s da un backup:"},
    {"err_srclist_backup", "Impossibile eseguire il backup del file %s:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "Impossibile eseguire il comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Impossibile aggiungere l'architettura %s. Esegui il comando `/usr/bin/dpkg --add-architecture %s` manualmente e "
     "riavvia l'installazione o aggiornamento."},
    {"err_aptget_update_exec", "Impossibile aggiornare gli elenchi dei pacchetti con l'utility apt-get."},
    {"err_misfile", "Il file %s non è stato trovato."},
    {"err_mk5check", "Il checksum MD5 del file %s non corrisponde al valore specificato nel file di configurazione."},
    {"err_no_apt", "L'utility 'apt' non è stata trovata nel sistema."},
    {"err_debinstall", "Si è verificato un errore durante il tentativo di installare i pacchetti."},
    {"err_deb_inst_exec", "Impossibile eseguire un comando di installazione dei pacchetti."},
    {"err_deb_options", "Impossibile passare ai pacchetti le opzioni d'installazione predefinite."},
    {"err_debconf_exec", "Impossibile eseguire l'utility debconf-set-selections."},
    {"err_rmhold", "Impossibile rimuovere il pacchetto %s perché è stato indicato al sistema di non farlo."},
    {"err_downgrade",
     "Sul tuo sistema è installata una versione più recente del pacchetto %s.\n"
     "L'installazione non proseguirà.\n"
     " \n"
     "Sembra che siano stati installati i pacchetti più recenti dal sito del produttore del sistema operativo "
     "utilizzato. Per installare correttamente i pacchetti del prodotto, è necessario puntare Velmo Installer verso "
     "l'archivio del pacchetto del produttore. A tale fine, crea un file di testo con nome .setwrightrc nella "
     "directory /root/ sul server e aggiungi la seguente riga al file:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<tipo>, <priorità>, <url>, <nome utente>, <password>\"\n"
     " \n"
     "dove si deve sostituire <tipo> con il valore \"repomd\", <priorità> con un numero da\n"
     "1 a 999 (999 è la massima priorità) e <url> con un URL della sorgente di aggiornamenti del produttore. I valori "
     "<nome utente> e <password> sono soltanto richiesti se il sito del produttore richiede autenticazione. Salva il "
     "file ed esci dall'editor di testo. Quindi, esegui Velmo Installer nuovamente."},
    {"err_hold_replace", "Impossibile sostituire il pacchetto %s perché è stato indicato al sistema di non farlo."},
    {"err_kernel_depsproblem", "Impossibile installare il pacchetto del kernel."},
    {"err_inst_rpms_cmd", "Si è verificato un errore durante l'installazione dei pacchetti RPM."},
    {"err_inst_rpms_cmd_exec", "Impossibile eseguire il comando di installazione dei pacchetti RPM."},
    {"err_inst_msh", "Si è verificato un errore durante l'installazione dei pacchetti Windows Installer."},
    {"err_inst_shpkg", "Si è verificato un errore durante l'installazione del pacchetto %s."},
    {"err_exec_shpkg", "Impossibile eseguire lo script di installazione di un pacchetto."},
    {"err_unkn_pkgtype", "Errore interno in Installer, linea 251: tipologia del pacchetto sconosciuta."},
    {"err_rpmtrans_pipe",
     "Impossibile eseguire una transazione RPM.\n"
     "Impossibile creare una pipe: %s"},
    {"err_rpmtrans_fork",
     "Impossibile eseguire una transazione RPM.\n"
     "Impossibile eseguire un'operazione di fork: %s"},
    {"err_rpmtrans_noblock",
     "Impossibile eseguire una transazione RPM.\n"
     "Impossibile impostare una pipe in modalità non bloccante:\n"
     "%s"},
    {"err_rpmtrans_read",
     "Impossibile eseguire una transazione RPM.\n"
     "Impossibile leggere l'output del processo della transazione."},
    {"err_rpmtrans_sig",
     "Impossibile eseguire una transazione RPM.\n"
     "Il processo della transazione è stato terminato da un segnale."},
    {"err_rpmtrans_failed", "La transazione RPM non è riuscita."},
    {"err_prep_group", "Impossibile installare i pacchetti richiesti a causa di problemi di dipendenza dei pacchetti."},
    {"err_port_inst", "Si sono verificati errori durante l'installazione di un pacchetto dalla porta %s."},
    {"err_port_inst_exec", "Impossibile eseguire il comando di installazione di un pacchetto dalla porta %s."},
    {"err_unkn_pkgsys", "Errore interno in main, linea 144: sistema di pacchetto sconosciuto."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "L'origine aggiuntiva non è stata specificata correttamente."},
    {"err_date_get", "Impossibile recuperare la data corrente."},
    {"err_undef_wmode", "Errore interno in main, linea 348: modalità di operazione sconosciuta."},
    // Release and product selection.
    {"err_rel_notfound",
     "La versione della release specificata non è presente sul server.\n"
     "Per sapere quali versioni della release sono disponibili, eseguire l'utility Velmo Installer con l'opzione "
     "--show-releases o il comando 'list'."},
    {"err_rel_notsuit", "La versione della release selezionata non è adatta ai prodotti installati sul server."},
    {"err_rel_notsupp", "La versione della release selezionata non è disponibile per il sistema operativo in uso."},
    {"err_no_prod_rel_id_advice",
     "Eseguire Velmo Installer con l'opzione --show-releases o il comando 'list' per ottenere l'elenco dei prodotti e "
     "delle relative ultime release disponibili per l'installazione. Utilizzare l'opzione --show-all-releases o il "
     "comando 'list-all' per ottenere l'elenco di tutti i prodotti e delle relative release dell'origine "
     "dell'installazione."},
    {"err_no_product_id", "Non esiste alcun prodotto con ID '%s' nell'origine dell'installazione."},
    {"err_no_release_id", "Non esistono release con ID '%s' del prodotto '%s' nell'origine dell'installazione."},
    {"err_rel_nocurrent",
     "La versione attualmente installata del prodotto con ID '%s' non è più disponibile nell'origine "
     "dell'installazione.\n"
     "Aggiornare alla successiva versione del prodotto disponibile per ricevere gli aggiornamenti software."},
    {"err_prod_nocurrent", "Il prodotto '%s' non è ancora installato."},
    {"err_no_command",
     "Non è stata specificata alcuna opzione di comando.\n"
     "Per l'elenco delle opzioni di comando, eseguire l'utility Velmo Installer con l'opzione --help-options."},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "L'installazione è stata arrestata dalla richiesta di un utente. "},
    {"err_kern_inst",
     "L'installazione richiede un aggiornamento del kernel del sistema operativo.\n"
     "Per consentire al programma di installazione di installare i pacchetti del kernel, eseguirlo con l'opzione "
     "--allow-kernel-install."},
    {"err_no_space",
     "Il download dei file dal server richiede più spazio libero su disco di quello disponibile nella directory %s.\n"
     "È necessario liberare spazio su disco."},
    {"err_no_space2", "Impossibile scaricare il file, probabilmente perché lo spazio libero su disco è insufficiente."},
    {"err_mirr_src", "Specificare il server remoto di cui si desidera eseguire il mirroring."},
    {"err_build_notfound",
     "La versione del prodotto specificato non è disponibile.\n"
     "Specificare un'altra versione usando l'opzione --mirror-os."},
    {"err_mirror_distfiles", "Impossibile eseguire il mirroring dei file di distribuzione delle porte."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "Impossibile leggere il file di configurazione dell'installer %s."},
    {"err_mirror_order",
     "Le opzioni sono state specificate nell'ordine errato.\n"
     "Specificare prima la versione della release con l'opzione --select-release-id, quindi specificare le versioni da "
     "scaricare con l'opzione --mirror-os."},
    {"err_unkn_option",
     "È stata specificata un'opzione sconosciuta. Eseguire Velmo Installer con l'opzione --help-options per "
     "visualizzare le opzioni disponibili nell'interfaccia basata sulle opzioni in uso."},
    {"err_unkn_arg",
     "Errore di analisi della riga di comando: Non è consentito aggiungere argomenti dopo le opzioni.\n"
     "I seguenti argomenti sono stati trovati dopo l'ultima opzione:\n"},
    {"err_cmd_override",
     "È stata specificata una combinazione di opzioni errata.\n"
     "Le opzioni %s e %s non possono essere utilizzate insieme.\n"
     "Per i dettagli, consultare la pagina di aiuto dell'installer (eseguire Velmo Installer con l'opzione "
     "--help-options)."},
    {"err_bool_val",
     "È stato specificato il valore errato '%s' per il parametro '%s'.\n"
     "Con questo parametro è possibile utilizzare solo i valori 'yes' o 'no'."},
    {"err_rc_syntax", "Errore di sintassi nel file di configurazione di Velmo Installer:"},
    {"err_rc_param", "Parametro non noto nel file rc: "},
    {"err_rc_line",
     "'%s'\n"
     "Tutte le linee dovrebbero presentare il formato 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "Il segno uguale (=) non è presente.\n"
     "Tutte le righe devono presentare il formato 'nome_parametro=valore_parametro'."},
    {"err_rc_value",
     "'%s' - valore del parametro non presente.\n"
     "Tutte le linee devono presentare il formato 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs", "È necessario specificare tre o cinque parametri."},
    {"err_src_args", "Specifica di un'origine aggiuntiva non corretta: '%s'"},
    {"err_src_priority",
     "Un'origine aggiuntiva è stata specificata in modo errato con l'opzione --add-source:\n"
     "è necessario specificare una priorità compresa tra 1 e 999."},
    {"err_src_xmlblist",
     "Non è possibile utilizzare contemporaneamente le opzioni --enable-xml-output e --show-os-list."},
    // Checksums and the RPM library.
    {"err_md5_pre", "Impossibile calcolare il checksum MD5 del file %s."},
    {"err_rpmdb_open", "Impossibile aprire il database RPM."},
    {"err_pkgopen", "Impossibile installare il pacchetto %s perché l'apertura del file del pacchetto non è riuscita."},
    {"err_pkgread_rpmts",
     "Impossibile installare il pacchetto %s perché la lettura dell'intestazione del pacchetto non è riuscita."},
    {"err_pkg_instadd",
     "Impossibile installare il pacchetto %s perché l'aggiunta del pacchetto alla transazione RPM non è riuscita."},
    {"err_rpmtrans_check", "La verifica della transazione RPM ha rilevato problemi nelle dipendenze dei pacchetti."},
    {"err_rpmtrans_err", "Si sono verificati errori durante la transazione RPM."},
    {"err_pkgread", "Impossibile leggere il file del pacchetto %s."},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "Impossibile estrarre il file %s:"},
    {"err_repodata_badnumber", "Formato numerico non valido nel file %s,  %s."},
    {"err_ungzip_repodata_filelist", "Impossibile estrarre il file %s:"},
    {"err_repodata_sync",
     "I file di configurazione repodata %s e %s contengono elenchi di pacchetti che non corrispondono."},
    {"err_repodata_sync2",
     "I file di configurazione repodata %s e %s contengono elenchi di pacchetti che non corrispondono."},
    {"err_repodata_depname",
     "Errore nell'archivio repodata '%s'.\n"
     "Manca il nome di una dipendenza."},
    {"err_repodata_badcond",
     "Errore nell'archivio repodata '%s': condizione '%s' sconosciuta nella descrizione della dipendenza."},
    {"err_repodata_checksum_type",
     "Impossibile verificare il file %s dell'archivio yum '%s': repodata/repomd.xml ne indica il checksum con il tipo "
     "sconosciuto '%s'."},
    {"err_repodata_open_checksum_type",
     "Impossibile verificare il file %s dell'archivio yum '%s': repodata/repomd.xml indica il checksum del suo "
     "contenuto decompresso con il tipo sconosciuto '%s'."},
    {"err_repodata_checksum_mismatch",
     "Il file %s dell'archivio yum '%s' non corrisponde al suo checksum in repodata/repomd.xml (%s %s, il file ha %s). "
     "Potrebbe essere stato modificato sul mirror o durante il trasferimento; non ne viene usato nulla."},
    {"err_repodata_open_checksum_mismatch",
     "Il contenuto decompresso del file %s dell'archivio yum '%s' non corrisponde al suo checksum in "
     "repodata/repomd.xml (%s %s, il contenuto ha %s). Potrebbe essere stato modificato sul mirror o durante il "
     "trasferimento; non ne viene usato nulla."},
    {"err_repodata_no_checksum",
     "Avviso: repodata/repomd.xml dell'archivio yum '%s' non indica alcun checksum per %s; il file viene usato senza "
     "verifica."},
    {"err_syscache_open", "Impossibile aprire il file %s."},
    {"err_syscache_read", "Impossibile leggere una descrizione dei pacchetti dal file %s."},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "Errore interno in SourceSysStd, linea 36: L'oggetto ComponentManager non è presente."},
    {"err_bad_prodverfile", "Errore nel file di descrizione del prodotto %s."},
    {"err_user_lost", "Hai appena concluso la sessione premendo Ctrl + D."},
    {"err_bad_keypackages", "Impossibile compilare un elenco dei pacchetti chiave del componente del prodotto '%s'."},
    {"err_holdpkgs_list",
     "Per il parametro HOLD_PACKAGES del file di configurazione dell'installer sono stati specificati valori non "
     "corretti."},
    {"err_pupgr_port_old",
     "La collezione delle porte presente nel sistema non è aggiornata.\n"
     "Fornisce l'utility portupgrade nella versione %s; tuttavia, per l'installazione del prodotto è necessaria la "
     "versione %s o successiva."},
    {"err_sysports_install", "Impossibile installare la collezione delle porte del sistema."},
    {"err_prodports_install", "Impossibile installare la collezione delle porte fornita con il prodotto."},
    {"err_show_pkglist", "Impossibile mostrare l'elenco dei pacchetti."},
    // File operations.
    {"err_mkdir", "Impossibile creare la directory %s: %s"},
    {"err_empty_comp", "Il componente %s non contiene pacchetti."},
    {"err_rmfile1", "Impossibile eliminare il file %s perché %s è una directory."},
    {"err_rmfile2", "Impossibile eliminare il file %s: %s"},
    {"err_rmdir", "Impossibile eliminare la directory %s: %s"},
    {"err_rename", "Impossibile rinominare il file %s in %s: %s"},
    {"err_copy1", "Impossibile copiare il file %s perché il file non esiste."},
    {"err_copy2", "Impossibile copiare il file %s perché esiste una directory %s e non il file."},
    {"err_copy3", "Impossibile copiare il file %s in %s perché esiste già un file con questo nome."},
    {"err_opendir", "Non è stato possibile aprire la directory %s: %s."},
    {"err_fileread1", "Non è stato possibile aprire il file %s: %s."},
    {"err_filewrite1", "Non è stato possibile aprire il file %s in scrittura: %s."},
    {"err_fileread2", "Non è stato possibile leggere il file %s: %s."},
    {"err_filewrite2", "Non è stato possibile scrivere nel file %s: %s."},
    // Package tools.
    {"err_deb_initobj", "Errore interno: tipo di configuratore di sistema incompatibile."},
    {"err_pkginst_up2date", "L'utility up2date non è riuscita a installare i pacchetti richiesti."},
    {"err_pkginst_up2date_exec", "Impossibile eseguire l'utility up2date."},
    {"err_up2date_configure_failed", "Impossibile configurare l'utility up2date."},
    {"err_yum_not_found", "L'utility Yum non è installata nel sistema."},
    {"err_yum_version_unsupported",
     "È stata rilevata una versione di Yum non supportata (è richiesta almeno la 3.2.22).\n"
     "L'installazione non continuerà.\n"
     "Installare gli ultimi aggiornamenti del sistema e riprovare."},
    {"err_yum_no_repos", "Non esistono archivi Yum abilitati. L'installazione non è possibile."},
    {"err_pkginst_yum", "L'utility Yum non è riuscita a installare i pacchetti richiesti."},
    {"err_pkginst_yum_exec", "Impossibile eseguire l'utility Yum."},
    {"err_zypper_not_found", "L'utility Zypper non è installata nel sistema."},
    {"err_zypper_version_unsupported",
     "È stata rilevata una versione di Zypper non supportata (è richiesta almeno la 0.11.6).\n"
     "L'installazione non continuerà"},
    {"err_addrepo_zypper", "Impossibile aggiungere un archivio di pacchetti a Zypper."},
    {"err_pkginst_zypper", "L'utility Zypper non è riuscita a installare i pacchetti richiesti."},
    {"err_pkginst_zypper_exec", "Impossibile eseguire l'utility Zypper."},
    {"err_installation_stopped", "L'installazione non continuerà"},
    {"err_installation_stopped_apt_error", "apg-get non è riuscito con il seguente messaggio:"},
    {"err_noquote_closed", "Non è stata trovata una virgoletta di chiusura."},
    {"err_open_missingdir", "La directory %s non è stata trovata."},
    {"err_prodpkg_read", "Impossibile leggere le informazioni sui pacchetti del prodotto."},
    {"err_sysconf_init", "Errore interno: sequenza non corretta delle funzioni chiamate."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent non ha restituito dati."},
    {"err_kxag_error", "KXAgent ha segnalato un errore."},
    {"err_kxag_emptysys", "KXAgent ha restituito una descrizione del sistema vuota."},
    {"err_kxag_sendrq", "Impossibile inviare una richiesta a KXAgent: %s."},
    {"err_kxag_recvans", "Impossibile ricevere una risposta da KXAgent: %s."},
    {"err_kxag_parseans", "Impossibile analizzare la risposta di KXAgent."},
    {"err_kxag_badans", "La risposta di KXAgent non è corretta."},
    {"err_kxag_unknans", "KXAgent ha restituito una risposta sconosciuta."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "Impossibile trovare il modello del file di configurazione %s."},
    {"err_download_mkdir", "Impossibile creare la directory %s."},
    {"err_chk_exclusive", "Impossibile verificare se è in esecuzione un'altra copia di Velmo Installer."},
    {"err_std_fn_not_match_re", "Nome del file del pacchetto %s non corretto."},
    {"err_no_pkg_local_src", "Il pacchetto non è stato trovato nell'origine locale dei pacchetti."},
    {"err_timezone_not_configured",
     "Il fuso orario non è configurato nel sistema. Configurare il fuso orario ed eseguire nuovamente Velmo "
     "Installer."},
    {"err_util_exec", "Si è verificato un errore durante l'esecuzione dell'utility %s."},
    {"err_component_not_resolved", "Si è verificato un errore interno in Velmo Installer, Component, riga 47."},
    // Values of component settings.
    {"err_not_float_number",
     "Il valore specificato non è un numero. È possibile utilizzare solo cifre e un punto decimale."},
    {"err_not_email", "Specificare un indirizzo e-mail valido, ad esempio admin@example.com"},
    {"err_not_domain", "Specificare un nome di dominio valido, ad esempio example.com"},
    {"err_not_hostname", "Specificare un nome host valido, ad esempio host.example.com"},
    {"err_not_url", "Specificare un URL nel formato protocollo://percorso"},
    {"err_passwds_missmatch", "Le password specificate non corrispondono"},
    {"err_passwd_empty", "La password non può essere vuota."},
    {"err_file_create", "Impossibile creare il file %s"},
    {"err_ssl_strong_recomended",
     "Attenzione: Si consiglia di connettere alla procedura guidata d'installazione \n"
     "basata sul web tramite una connessione sicura in modo tale da evitare che la \n"
     "password amministrativa sia intercettata da una terza parte. A tale fine,\n"
     "eseguire il comando installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem, in cui /root/my_server_cert.pem è il percorso del \n"
     "file del certificato SSL che verrà usato per proteggere le connessioni a Velmo. \n"
     "Dovrebbe essere un certificato SSL valido, acquistato \n"
     "da un'autorità certificata o un certificato SSL autofirmato.\n"
     "Se si considerano i rischi di sicurezza e non si desidera usare una connessione\n"
     "protetta, eseguire il comando installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Impossibile applicare l'impostazione '%s' a causa di un valore non corretto ('%s')"},
    {"err_opt_setting_required",
     "L'impostazione '%1%' (%2%) del prodotto '%3%' richiede un valore. Specificarlo con %4% %1%=<valore>."},
    {"param_path_not_valid", "Il percorso specificato non è valido."},
    {"param_path_not_full", "Il percorso specificato non è completo. Specificare un percorso completo."},
    {"param_path_not_directory", "Il percorso specificato non è una directory."},
    {"param_path_contains_invalid_characters",
     "Il percorso specificato contiene caratteri non supportati. Sono supportati solo i caratteri dell'alfabeto "
     "latino."},
    {"param_path_not_exists", "Il percorso specificato non esiste."},
    {"param_password_too_short",
     "La password specificata è troppo breve. La password deve almeno contenere %s caratteri."},
    {"param_password_too_long", "La password specificata è troppo lunga. La password non deve superare %s caratteri."},
    {"param_password_contains_invalid_characters", "La password specificata contiene simboli non supportati."},
    {"param_password_policy_not_valid", "La password specificata non è valida."},
    {"param_password_policy_too_short",
     "La password specificata non soddisfa i requisiti dei criteri per le password perché è troppo breve."},
    {"param_password_policy_too_long",
     "La password specificata non soddisfa i requisiti dei criteri per le password perché è troppo lunga."},
    {"param_password_policy_too_simple",
     "La password specificata non soddisfa i requisiti dei criteri per le password perché non è abbastanza complessa."},
    {"param_password_validation_failed",
     "Non è stato possibile convalidare la password specificata per un motivo sconosciuto."},
    {"param_integer_not_number", "Specificare un numero intero."},
    {"param_integer_range", "Specificare un numero intero compreso tra %s e %s."},
    {"param_integer_min", "Specificare un numero intero non inferiore a %s."},
    {"param_integer_max", "Specificare un numero intero non superiore a %s."},
    {"param_float_range", "Specificare un numero compreso tra %s e %s."},
    {"param_float_min", "Specificare un numero non inferiore a %s."},
    {"param_float_max", "Specificare un numero non superiore a %s."},
    {"param_string_too_short", "Il valore è troppo breve. Deve contenere almeno %s caratteri."},
    {"param_string_too_long", "Il valore è troppo lungo. Non deve superare %s caratteri."},
    {"param_string_not_matching", "Il valore contiene caratteri non consentiti in questo campo."},
    {"param_bool_words", "Rispondere yes o no (sono accettati anche y, n, true e false)."},
    {"param_enum_choices", "Scegliere uno dei seguenti valori: %s."},
    // Actions and examination.
    {"err_prep_actions_failed",
     "Si è verificato un errore durante l'esecuzione delle azioni PREP dell'installazione (per i dettagli vedere il "
     "registro). L'installazione è stata annullata."},
    {"err_post_actions_failed",
     "Si è verificato un errore durante l'esecuzione delle azioni POST dell'installazione (per i dettagli vedere il "
     "registro)."},
    {"err_examine_launch_failed", "Impossibile avviare lo script di verifica '%s'."},
    {"err_examine_stopped",
     "\n"
     " Risolvi tutti i problemi riscontrati ed esegui Velmo Installer nuovamente."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type La personalizzazione non è consentita in modalità non interattiva. Per una installazione "
     "personalizzata, usare l'opzione --install-component."},
    {"err_not_root", "Velmo Installer deve essere eseguito con privilegi root."},
    {"err_radiogroup_multiselect",
     "I componenti %s e %s appartengono allo stesso gruppo di opzioni e non possono essere selezionati "
     "contemporaneamente."},
    {"err_retry_arg", "Argomento non corretto per l'opzione %s: deve essere un numero intero positivo"},
    {"err_no_installed_product", "Nel sistema non è installato alcun prodotto. L'installazione non continuerà."},
    {"err_ext_catalog_feed_dwnld",
     "Impossibile scaricare il feed del catalogo delle estensioni dall'URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Impossibile analizzare il feed del Catalogo delle estensioni: %s."},
    {"err_ext_catalog_feed_parse_item",
     "Impossibile analizzare un elemento del feed del Catalogo delle estensioni: %s."},
    {"err_ext_catalog_collect_packages", "Impossibile raccogliere i pacchetti del Catalogo delle estensioni: %s."},
    // Command line.
    {"err_cmd_upgrade_no_smth", "Il comando 'upgrade' richiede di specificare esplicitamente la release. "},
    {"err_cmd_upgrade_no_product",
     "Aggiungere innanzitutto alla riga di comando l'ID del prodotto a cui si desidera eseguire l'aggiornamento, preso "
     "dalla tabella precedente o dall'output del comando 'list'."},
    {"err_cmd_upgrade_no_release",
     "Assicurarsi che nella riga di comando siano presenti l'ID e la versione della release del prodotto, oppure l'ID "
     "della release. Per i valori possibili, consultare la tabella precedente o l'output del comando 'list'."},
    {"err_opt_conflict", "Le opzioni '--%s' e '--%s' non possono essere specificate insieme"},
    {"err_opt_requires", "L'opzione '--%s' richiede che venga specificata l'opzione '--%s'"},
    {"err_opt_list_requires_exact_release",
     "Le opzioni --presets, --components e --options richiedono che venga specificata una release esatta, tramite l'ID "
     "della release oppure l'ID e la versione del prodotto"},
    {"err_opt_version_requires_prod_id",
     "Per specificare una release è necessario indicare un ID prodotto insieme alla versione '%s'"},
    {"err_opt_no_rel_for_version_in_prod_id", "Impossibile trovare la release con versione '%s' nel prodotto '%s'"},
    {"err_opt_no_rel_id", "Impossibile trovare la release con ID '%s'"},
    {"err_opt_only_prod_id_selector", "Per il comando '%s' è consentito solo il selettore dell'ID prodotto."},
    {"err_opt_no_installed_prods",
     "Nel sistema non è installato alcun prodotto. Utilizzare il comando 'install' per installare un prodotto."},
    {"err_opt_panel_only_requires_velmo",
     "L'opzione --panel-only richiede che il selettore dell'ID prodotto sia '%s', specificato: '%s'"},
    {"err_opt_need_prod_id",
     "Specificare il prodotto da modificare aggiungendo alla riga di comando il selettore dell'ID prodotto. "
     "Attualmente sono installati i seguenti prodotti: %s."},
    {"err_opt_unknown_command",
     "Comando sconosciuto: %s\n"
     "Utilizzare il comando 'help' senza argomenti per ottenere l'elenco dei comandi disponibili."},
    {"err_opt_parse_add",
     "Per informazioni dettagliate sulle opzioni disponibili con questo comando, esegui Velmo Installer con le opzioni "
     "'help %s -v'."},
    {"err_opt_selector_no_match",
     "Il selettore '%s' non corrisponde ad alcun ID prodotto, ID release, livello release o versione release. "},
    {"err_opt_selector_ambigous", "Il selettore '%s' è ambiguo. "},
    {"err_opt_selector_use_list", "Utilizzare il comando 'list' o 'list-all' per elencare le entità note."},
    {"err_opt_selector_multiple_prod_ids", "Impossibile selezionare vari prodotti simultaneamente: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Impossibile selezionare vari ID release simultaneamente: %s. "},
    {"err_opt_selector_multiple_versions", "Impossibile selezionare varie versioni simultaneamente: %s. "},
    {"err_opt_selector_rel_id_and_version",
     "Impossibile selezionare simultaneamente l'ID release '%s' e la versione '%s'. "},
    {"err_opt_selector_only_one", "Specificare solo una voce nella riga di comando."},
    {"err_opt_show_options_wo_components", "L'opzione --show-options si utilizza solo con --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
     "Le opzioni --reinstall-patch (o --repatch) e --skip-patch si escludono a vicenda"},
    {"err_opt_int_uninst_wo_rm_everything",
     "L'opzione --interactive-uninstall si utilizza solo con --remove-everything"},
    {"err_prod_ver_already_installed",
     "La versione %s del prodotto '%s' è già installata. Utilizzare il comando 'update' per aggiornarla o il comando "
     "'add' per installare componenti aggiuntivi."},
};
}  // namespace

// The table has internal linkage, so this function is the way for other source files to reach it,
// and the same name can be reused elsewhere without a clash. The call passes no count and the
// table has no end marker, so the length has to come from the array type itself; keep it a real
// array, since a plain pointer would lose its size. New entries therefore need no other change
// here. The catalog belongs to the caller and is filled in place through the reference, with
// nothing returned to report a result.
void fill_catalog_it_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
