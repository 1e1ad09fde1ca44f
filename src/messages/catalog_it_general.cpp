// Italian general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/CatalogTables.h"

namespace {
// Supplies the Italian general texts as a constant table of identifier and text pairs, which the
// function at the end hands to a catalog. Adjacent string literals join into one text, so line
// breaks exist only where \n is written, and a comma lost between two literals would merge them.
// Markers come in two styles that must survive editing: %s and %.2f are matched by position, so
// err_pkg_downgrade must keep package, wanted version, installed version in that order, while
// numbered ones may move or repeat, as in restore_left_undone, where %2% precedes %1%. Texts such
// as "Download in corso del file " end in a blank that separates them from whatever follows.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface: option lines at 4 blanks, descriptions beside or below them
    // without one common column.
    {"usage_header",
     "Usage: installer [OPZIONI]\n"
     "\n"
     "Per avviare Velmo Installer come una procedura guidata interattiva, è sufficiente eseguirlo senza opzioni.\n"
     "\n"},
    {"usage_download",
     " Opzioni di download:\n"
     "    --source <URL o percorso assoluto>\n"
     "                         Origine dell'installazione: l'URL di un mirror o il percorso assoluto di una directory\n"
     "                         che contiene il file products.inf3 di primo livello.\n"
     "                         Valori di esempio:\n"
     "                          http://autoinstall.quorvatel.com/\n"
     "                          /root/quorvatel/\n"
     "                          http://autoinstall-win.quorvatel.com/\n"
     "                          C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       Directory in cui archiviare i file scaricati.\n"
     "Valore di esempio:\n"
     "                          /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <numero>\n"
     "                         Numero massimo di tentativi per un download non riuscito.\n"
     "\n"},
    {"usage_proxy",
     " Opzioni del server proxy:\n"
     "    --proxy-host <host> Nome di dominio o indirizzo IP del server proxy HTTP(S).\n"
     "\n"
     "    --proxy-port <port> Numero della porta del server proxy.\n"
     "\n"
     "    --proxy-user <user> Nome utente per l'autenticazione sul server proxy.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Password per l'autenticazione sul server proxy.\n"
     "\n"},
    {"usage_selectors",
     " Opzioni per selezionare un prodotto e la relativa versione:\n"
     "    --select-product-id <ID prodotto>\n"
     "                         Seleziona il prodotto in base al relativo ID. Le opzioni che seguono si applicano a\n"
     "                         questo prodotto:\n"
     "                          --select-release-id, --installation-type, --install-component,\n"
     "                          --remove-component e --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <ID release>\n"
     "                         Seleziona la release del prodotto in base al relativo ID. Utilizzare --show-releases\n"
     "                         per visualizzare gli ID delle release.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Seleziona l'ultima release disponibile del prodotto.\n"
     "\n"
     "    --select-release-current\n"
     "                         Seleziona la release installata del prodotto.\n"
     "\n"
     "    --tier <diramazioni> Considera solo le release delle diramazioni specificate, separate\n"
     "                         da virgole.\n"
     "                         Esempio:\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Considera le release di tutti i livelli. Senza questa opzione e\n"
     "                         senza --tier vengono considerate solo le release dei livelli stable,release,current.\n"
     "\n"},
    {"usage_install",
     " Opzioni di installazione di prodotti e componenti:\n"
     "    --installation-type <nome tipo>\n"
     "                         Installa il prodotto selezionato con la tipologia d'installazione specificata,\n"
     "                         cioè un insieme predefinito di componenti. Utilizzare --show-installation-types\n"
     "                         per visualizzare le tipologie d'installazione di una release.\n"
     "                         Esempi (installazione dell'insieme Typical\n"
     "                         di Velmo 12.5.30):\n"
     "                         1) Installa l'insieme Typical di Velmo 12.5.30:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) Installa l'insieme Completa dell'ultima release di Velmo:\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Completa\n"
     "\n"
     "    --install-component <id-componente>\n"
     "                         Installa il componente specificato del prodotto selezionato. Ripetere l'opzione per\n"
     "                         installare più componenti.\n"
     "                         Esempi:\n"
     "                         1) Installa Velmo 12.5.30 (l'esempio è abbreviato):\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) Aggiungi il supporto Java alla release di Velmo installata:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         Imposta un parametro di un componente del prodotto selezionato. Utilizzare\n"
     "                         --show-components con --show-options per visualizzare le impostazioni disponibili.\n"
     "\n"},
    {"usage_remove",
     " Opzioni di rimozione di prodotti e componenti:\n"
     "    --remove-component <id-componente>\n"
     "                         Rimuove il componente specificato del prodotto selezionato. Ripetere l'opzione per\n"
     "                         rimuovere più componenti.\n"
     "                         Esempi:\n"
     "                         1) Rimuovi il componente di webmail Horde:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Rimuovi il supporto Java e il server di posta qmail:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  Rimuove il prodotto selezionato con tutti i suoi componenti.\n"
     "                         Esempio:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Opzioni per l'aggiornamento di un prodotto:\n"
     "    --upgrade-installed-components\n"
     "                         Aggiorna i componenti installati del prodotto selezionato alla release selezionata.\n"
     "                         Esempi:\n"
     "                         1) Installa gli ultimi aggiornamenti della release di Velmo installata:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Aggiorna Velmo all'ultima release disponibile:\n"
     "                         --select-product-id velmo \\\n"
     "                         --select-release-latest \\\n"
     "                         --upgrade-installed-components\n"
     "\n"
     " --reinstall-patch    Reinstalla l'ultima patch della release selezionata, anche se è\n"
     "                         già installata.\n"
     "                         Esempio:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Opzioni per non visualizzare gli avvisi:\n"
     "    --no-space-check     Non verificare se lo spazio libero su disco è sufficiente.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Non eseguire gli script che verificano l'ambiente e lo stato del prodotto prima\n"
     "                         dell'installazione.\n"
     "\n"},
    {"usage_list",
     " Opzioni per elencare le entità disponibili nell'origine dell'installazione:\n"
     "    --show-releases      Mostra le ultime release dei prodotti che è possibile installare o\n"
     "                         aggiornare sul tuo server.\n"
     "\n"
     "    --show-all-releases  Mostra tutti i prodotti e le relative release disponibili\n"
     "                         nell'origine dell'installazione.\n"
     "\n"
     "    --show-os-list       Mostra i sistemi operativi supportati dalla release selezionata.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Mostra le tipologie d'installazione della release selezionata.\n"
     "\n"
     "    --show-components    Mostra i componenti della release selezionata e il relativo stato\n"
     "                         d'installazione. Utilizzare gli ID dei componenti con --install-component e\n"
     "    --remove-component.\n"
     "\n"
     "    --show-options       Mostra anche le impostazioni di ogni componente. Utilizzare insieme a\n"
     "                         --show-components.\n"
     "\n"
     "    --show-packages      Mostra i pacchetti che verrebbero installati, aggiornati o rimossi,\n"
     "                         contrassegnati rispettivamente con [I], [U] e [R], senza modificare nulla.\n"
     "\n"},
    {"usage_automation",
     " Opzioni per l'interazione con altri software e l'automazione degli aggiornamenti:\n"
     "    --enable-xml-output  Stampa i risultati e lo stato come documento XML.\n"
     "\n"
     "    --query-status       Mostra se è in esecuzione un altro processo di Velmo Installer e\n"
     "                         quale fase ha raggiunto.\n"
     "\n"
     "    --check-updates      Verifica se sono disponibili aggiornamenti dei prodotti installati.\n"
     "                         Esempio:\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          Non continuare in background quando un'installazione viene\n"
     "                         eseguita con --enable-xml-output.\n"
     "\n"},
    {"usage_web",
     " Opzioni dell'interfaccia Web:\n"
     "    --web-interface      Avvia l'interfaccia Web di Velmo Installer. L'indirizzo da aprire\n"
     "                         in un browser viene mostrato all'avvio.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Utilizza per l'interfaccia Web il certificato e la chiave privata del file PEM\n"
     "                         specificato.\n"
     "\n"
     "    --without-ssl        Fornisce l'interfaccia Web tramite HTTP semplice invece di HTTPS.\n"
     "\n"},
    {"usage_override",
     " Opzioni per ignorare l'ambiente del sistema operativo rilevato:\n"
     "    --override-os-name <arg>\n"
     "                         Utilizza il nome del sistema operativo specificato invece di quello rilevato.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Utilizza il produttore del sistema operativo specificato invece di quello rilevato.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Utilizza la versione del sistema operativo specificata invece di quella rilevata.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Utilizza l'architettura specificata invece di quella rilevata.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Utilizza l'ambiente specificato invece di quello rilevato. Valori possibili:\n"
     "                         'dedicato', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Opzioni dell'interfaccia utente interattiva della console:\n"
     "    --no-clear           Non cancellare lo schermo quando si passa da una pagina all'altra\n"
     "                         della procedura guidata.\n"
     "\n"},
    {"usage_feedback",
     " Opzioni di controllo del feedback:\n"
     "    --enable-feedback    Invia informazioni sui problemi di installazione e di aggiornamento\n"
     "                         per aiutare Velmo a migliorare i prodotti.\n"
     "\n"
     "    --disable-feedback   Non inviare informazioni sui problemi di installazione e di\n"
     "                         aggiornamento.\n"
     "\n"},
    {"usage_logging",
     " Opzioni di controllo della registrazione:\n"
     "    --notify-email <email>\n"
     "                         Invia un rapporto all'indirizzo e-mail specificato al termine di Velmo Installer.\n"
     "\n"
     "    --truncate-log       Svuota il file di registro a ogni avvio di Velmo Installer.\n"
     "\n"
     "    --separate-log       Scrive un nuovo file di registro a ogni avvio di Velmo Installer.\n"
     "\n"
     "    --debug              Scrive informazioni di debug dettagliate nel file di registro.\n"
     "\n"},
    {"usage_help",
     " Opzioni per ottenere informazioni su Velmo Installer:\n"
     "    --version            Mostra versione di Velmo Installer\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       Mostra questa pagina di aiuto.\n"
     "\n"},
    {"usage_obsolete",
     " Opzioni obsolete:\n"
     "    --disable-velmo-sys-updates\n"
     "                         Non utilizzare gli aggiornamenti dei pacchetti del sistema operativo forniti da Velmo.\n"
     "\n"
     "    --install-everything\n"
     "                         Installa tutti i componenti del prodotto selezionato. Si consiglia invece di\n"
     "                         utilizzare '--installation-type Completa', se il prodotto dispone della tipologia\n"
     "                         d'installazione 'Completa'.\n"
     "\n"
     "    --mirror-os <id> Scarica le versioni della release selezionata per il sistema operativo\n"
     "                         specificato, per configurare un mirror. Si consiglia invece di utilizzare lo strumento\n"
     "                         Velmo Mirror Setup Tool: https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <tipo,priorità,url[,nome utente,ambiente variabile con password]>\n"
     "                         Aggiunge un'origine di pacchetti. Tipi di origine: repodata, directory. Viene\n"
     "                         preferita l'origine con la priorità più alta. La password viene letta dalla variabile\n"
     "                         d'ambiente indicata.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mostra i tipi di origini di pacchetti aggiuntive.\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Mostra le origini di pacchetti aggiuntive configurate.\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Non installare gli aggiornamenti importanti nella modalità batch.\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         Consente l'installazione di un nuovo kernel di sistema.\n"
     "\n"
     "    --install-system-only\n"
     "                         Installa solo i pacchetti di sistema necessari per il prodotto.\n"
     "\n"},
    {"usage_end",
     "Vedere 'installer help' per informazioni sull'interfaccia basata su comandi.\n"
     "Se questo comando non riesce, scaricare l'ultima versione di Velmo Installer da\n"
     " https://www.quorvatel.com/velmo/installer/ .\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "Utilizzo: installer COMANDO [OPZIONI]\n"
     "\n"
     "Installa o aggiorna Velmo.\n"
     "Se non viene specificato alcun comando, Velmo Installer si avvia in modalità interattiva.\n"
     "\n"
     "Comandi:\n"
     "   list Mostra i prodotti, le release, i componenti o le preimpostazioni disponibili\n"
     "   list-all Mostra tutti i prodotti e le release\n"
     "   install Installa un prodotto\n"
     "   update Aggiorna un prodotto installato\n"
     "   add Aggiunge componenti a un prodotto installato\n"
     "   remove Rimuove componenti da un prodotto installato\n"
     "   upgrade Esegue l'upgrade di un prodotto installato\n"
     "   version Mostra le informazioni sulla versione di Velmo Installer\n"
     "   help Mostra l'aiuto di un comando o elenca tutti i comandi\n"
     "\n"
     "Vedere 'installer help COMANDO' per ulteriori informazioni su un comando specifico.\n"
     "Vedere 'installer --help-options' per l'interfaccia estesa basata sulle opzioni.\n"},
    {"usage_cmd_prefix", "Utilizzo: installer "},
    {"usage_cmd_version", "Mostra le informazioni sulla versione di Velmo Installer."},
    {"usage_cmd_help", "Mostra l'aiuto di un comando o elenca tutti i comandi."},
    {"usage_cmd_list_all", "Elenca tutti i prodotti e le release disponibili nell'origine dell'installazione."},
    {"usage_cmd_list",
     "Elenca le entità disponibili per il sistema operativo corrente: prodotti, release, componenti o "
     "preimpostazioni."},
    {"usage_cmd_list_tail",
     "Esempi:\n"
     " Elenca i prodotti disponibili:\n"
     "   list\n"
     " Elenca le ultime release di Velmo disponibili con i livelli predefiniti:\n"
     "   list %1%\n"
     " Elenca tutte le release di Velmo disponibili:\n"
     "   list %1% all\n"
     " Elenca l'ultima release di anteprima di Velmo disponibile (con il livello 'testing'):\n"
     "   list %1% testing\n"
     " Elenca i componenti di Velmo %2% (selezionato in base all'ID e alla versione del prodotto):\n"
     "   list %1% %2%\n"
     " Elenca le preimpostazioni d'installazione di Velmo %2% (selezionato in base all'ID della release):\n"
     "   list %3% --presets\n"},
    {"usage_cmd_install", "Installa un prodotto utilizzando un insieme specifico di componenti."},
    {"usage_cmd_install_tail",
     "Esempi:\n"
     " Installa l'insieme di componenti consigliato dell'ultima release di Velmo\n"
     " disponibile al pubblico:\n"
     "   install\n"
     " Installa l'ultima release di anteprima di Velmo disponibile:\n"
     "   install testing\n"
     " Installa Velmo %2% (selezionato in base alla versione):\n"
     "   install %1% %2%\n"
     " Installa l'insieme completo dei componenti di Velmo senza il supporto Java e la webmail Horde\n"
     " (la release è selezionata in base all'ID):\n"
     "   install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Esegue l'upgrade di un prodotto installato."},
    {"usage_cmd_upgrade_tail",
     "Esempi:\n"
     " Aggiorna a Velmo %2% (selezionato in base all'ID e alla versione del prodotto):\n"
     "   upgrade %1% %2%\n"
     " Aggiorna a Velmo %2% (selezionato in base all'ID della release):\n"
     "   upgrade %3%\n"
     " Aggiorna all'ultima release di Velmo stabile disponibile:\n"
     "   upgrade %1% stable\n"},
    {"usage_cmd_update", "Aggiorna un prodotto installato e applica l'ultima versione della patch."},
    {"usage_cmd_update_tail",
     "Esempi:\n"
     " Installa gli ultimi aggiornamenti disponibili per tutti i prodotti installati:\n"
     "   update\n"
     " Aggiorna l'installazione di Velmo e applica l'ultima versione della patch:\n"
     "   update %1%\n"
     " Aggiorna Velmo e reinstalla l'ultima versione della patch:\n"
     "   update %1% --repatch\n"
     " Installa solo gli aggiornamenti di Velmo, senza aggiornare se possibile gli altri servizi gestiti\n"
     " da Velmo (applicabile solo al prodotto '%1%'):\n"
     "   update --panel-only\n"},
    {"usage_cmd_add", "Aggiunge componenti a un prodotto installato."},
    {"usage_cmd_remove", "Rimuove componenti da un prodotto installato."},
    {"usage_cmd_add_remove_tail",
     "Il prodotto deve essere specificato, a meno che non sia installato un solo prodotto.\n"},
    {"usage_selector",
     "Ogni SELETTORE è uno dei seguenti:\n"
     "   ID prodotto, ad es. '%1%'\n"
     "   livello della release, ad es. 'stable' o 'all' per nessun filtro di livello\n"
     "   versione della release, ad es. '%2%'\n"
     "   ID release, ad es. '%3%'\n"
     "\n"
     "Utilizzare il comando 'list' per verificare i selettori validi.\n"},
    {"usage_components",
     "Le opzioni che accettano COMPONENTI accettano più valori.\n"
     "Tutti i seguenti esempi di utilizzo sono validi:\n"
     "   --components postfix --components dovecot\n"
     "   --components postfix dovecot\n"
     "   --components postfix,dovecot\n"},
    {"usage_product",
     "PRODOTTO è un selettore dell'ID prodotto, ad es. '%1%'.\n"
     "Utilizzare il comando 'list' per verificare gli ID prodotto validi.\n"},
    {"usage_verbose",
     "Per visualizzare l'elenco completo delle opzioni disponibili, aggiungere '--verbose' o '-v' alla riga di "
     "comando."},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Opzioni del comando"},
    {"usage_hdr_general_opts", "Opzioni generali"},
    {"usage_hdr_download_opts", "Opzioni di download"},
    {"usage_hdr_proxy_opts", "Opzioni del proxy"},
    {"usage_hdr_patch_opts", "Opzioni delle patch"},
    {"usage_hdr_skip_opts", "Opzioni per disattivare alcuni aspetti del comportamento"},
    {"usage_hdr_env_opts", "Opzioni per ignorare l'ambiente del sistema operativo rilevato"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "Origine dell'installazione: l'URL di un mirror o il percorso assoluto di una directory che contiene il file "
     "products.inf3 di primo livello"},
    {"usage_opt_target", "Directory in cui archiviare i file temporanei scaricati"},
    {"usage_opt_tries", "Numero massimo di tentativi per le operazioni di download"},
    {"usage_opt_ext", "URL dell'endpoint del catalogo delle estensioni di Velmo"},
    {"usage_opt_proxy_host", "Nome di dominio o indirizzo IP del server proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Numero della porta del server proxy"},
    {"usage_opt_proxy_user", "Nome utente del server proxy"},
    {"usage_opt_proxy_pass", "Password dell'utente del server proxy"},
    {"usage_opt_repatch", "Forza una nuova applicazione dell'ultima versione della patch"},
    {"usage_opt_skip_patch", "Non applicare la patch"},
    {"usage_opt_skip_examine", "Non eseguire gli script di convalida dell'ambiente e dello stato del prodotto"},
    {"usage_opt_skip_gpg", "Non verificare le firme GPG dei pacchetti"},
    {"usage_opt_skip_cleanup", "Non ripulire gli archivi dei pacchetti all'uscita"},
    {"usage_opt_no_self_upgrade",
     "Non consentire a Velmo Installer di aggiornarsi o di tornare a una versione precedente"},
    {"usage_opt_help", "Mostra questo messaggio di aiuto"},
    {"usage_opt_xml",
     "Formatta l'output come XML. In questa modalità il codice di uscita è sempre zero e tutti gli errori vengono "
     "riportati all'interno dell'XML"},
    {"usage_opt_debug", "Massimizza il livello di dettaglio del file di registro"},
    {"usage_opt_truncate_log", "Svuota il file di registro a ogni avvio di Velmo Installer"},
    {"usage_opt_separate_log", "Utilizza un nuovo file di registro a ogni avvio di Velmo Installer"},
    {"usage_opt_email", "Indirizzo e-mail a cui inviare il rapporto al termine di Velmo Installer"},
    {"usage_opt_verbose", "Rende più dettagliato il messaggio di aiuto"},
    {"usage_opt_completion",
     "Mostra un elenco delle opzioni leggibile da un programma invece del messaggio di aiuto di un comando"},
    {"usage_opt_override_os_name", "Ignora il nome del sistema operativo rilevato"},
    {"usage_opt_override_os_vendor", "Ignora il produttore del sistema operativo rilevato"},
    {"usage_opt_override_os_version", "Ignora la versione del sistema operativo rilevata"},
    {"usage_opt_override_os_arch", "Ignora l'architettura del sistema operativo rilevata"},
    {"usage_opt_override_env", "Ignora l'ambiente rilevato (valori possibili: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Mostra i nomi delle preimpostazioni d'installazione disponibili"},
    {"usage_opt_list_components", "Mostra i componenti disponibili e il relativo stato d'installazione"},
    {"usage_opt_list_options", "Mostra le impostazioni d'installazione disponibili per ogni componente"},
    {"usage_opt_dry_run",
     "Non eseguire realmente l'operazione. Mostra invece i pacchetti che verranno installati, aggiornati o rimossi, "
     "contrassegnati rispettivamente con [I], [U] e [R]"},
    {"usage_opt_install_preset",
     "Installa un insieme predefinito di componenti. Utilizzare il comando 'list' con l'opzione '--presets' per "
     "verificare le preimpostazioni disponibili"},
    {"usage_opt_install_with", "Aggiunge componenti alla preimpostazione selezionata"},
    {"usage_opt_install_without", "Toglie componenti dalla preimpostazione selezionata"},
    {"usage_opt_install_components", "Installa i componenti specificati"},
    {"usage_opt_install_options",
     "Modifica le impostazioni dei componenti del prodotto. Utilizzare il comando 'list' con l'opzione '--options' per "
     "verificare le impostazioni disponibili"},
    {"usage_opt_update_panel_only",
     "Aggiorna solo i pacchetti di Velmo, senza aggiornare se possibile i servizi di terze parti"},
    {"usage_opt_addremove_components", "Aggiunge o rimuove i componenti specificati"},
    // Download and patching progress.
    {"download_file", "Download in corso del file "},
    {"download_total_progress", "(%s di %s) "},
    {"download_retry_progress", " (tentativo %s di %s)"},
    {"download_completed", "Completato."},
    {"download_done", "completato."},
    {"download_retry", "%s. Nuovo tentativo tra %s secondo/i..."},
    {"download_all_done", "Tutti i file sono stati scaricati."},
    {"mu_patching_file", "Applicazione della patch al file "},
    {"mu_executing", "Esecuzione in corso di "},
    {"mu_total_progress", "(%s di %s) "},
    {"mu_all_done", "Tutte le patch sono state applicate."},
    // Progress stages.
    {"progress_stage_init", "Velmo Installer è stato avviato"},
    {"progress_stage_prep", "Preparazione del sistema"},
    {"progress_stage_resolv", "Risoluzione dei pacchetti"},
    {"progress_stage_download", "Download dei pacchetti"},
    // Steps of the installation process.
    {"process_update_yum", "Tentativo di aggiornamento dell'utility Yum in corso..."},
    {"process_clean_space", "Pulizia dei file temporanei in corso..."},
    {"process_install_patches", "Installazione delle patch in corso..."},
    {"process_patches_installed", "Le patch sono state installate correttamente."},
    {"process_done", "Fatto."},
    {"process_failed", "Non riuscito."},
    {"process_collecting_error_details", "Raccolta dei dettagli dell'errore nel file di registro in corso..."},
    {"dpkg_register_new_arch", "Registrazione del supporto per l'architettura %s"},
    {"process_apt_get_update", "Sincronizzazione dei file di indice dei pacchetti APT di Debian in corso..."},
    {"process_configure_zypper_sources", "Configurazione delle origini dei pacchetti di zypper in corso..."},
    {"process_restore_zypper_sources", "Ripristino delle origini dei pacchetti di zypper in corso..."},
    // Questions, examination and checks.
    {"question_continue", "Continuare?"},
    {"examine_presetup", "Verifica dei componenti prima dell'aggiornamento"},
    {"examine_postsetup", "Verifica dei componenti dopo l'aggiornamento"},
    {"examine_perform", "Avvio degli strumenti di verifica dei componenti in corso..."},
    {"examine_unpassed", "La convalida dei componenti ha rilevato almeno un problema importante:"},
    {"examine_skip_yesno",
     "Proseguire con l'installazione o l'aggiornamento senza risolvere i problemi\n"
     "rilevati può danneggiare i dati.\n"},
    {"check_system_packages", "Verifica dei pacchetti installati..."},
    {"read_system_packages", "Ripristino dell'informazione sui pacchetti installati..."},
    {"hostname_check_failed",
     "Il nome host deve risolvere all'indirizzo IP corretto del server, tranne nei casi in cui si usi NAT (network "
     "address translation).\n"
     "\n"
     "Uscire da Velmo Installer, risolvere il problema di risoluzione del nome host\n"
     "e quindi ripetere l'installazione.\n"
     "È possibile omettere la verifica del nome host e continuare l'installazione; in tal caso,\n"
     "tuttavia, il programma di installazione non può garantire che l'installazione riesca.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer non è in esecuzione."},
    {"status_locked_by_another",
     "L'operazione di aggiornamento è stata bloccata da un altro processo di aggiornamento."},
    {"status_daemon_launched", "Il daemon di Velmo Installer è stato avviato."},
    {"status_server_left_running", "Il server di stato (processo %1%) resta attivo per rispondere alle richieste di avanzamento sulla porta 10108 (installer --query-status). Termina da solo al massimo %2% minuti dopo l'avvio di questa esecuzione, o non appena una richiesta ha letto che l'esecuzione è terminata."},
    {"status_busy", "È già in esecuzione un'altra istanza di Velmo Installer."},
    {"status_daemon_launch_error",
     "Impossibile avviare il server Web. Verificare la causa nel file di registro di Velmo Installer."},
    // Error report.
    {"error_sys_stable", "Non tutti i pacchetti sono stati installati."},
    {"error_sys_unsure",
     "Attenzione! Non tutti i pacchetti sono stati installati.\n"
     "Verificare che i servizi del sistema funzionino."},
    {"error_sys_broken", "Attenzione! Il tuo software potrebbe non funzionare."},
    {"error_rep_none", ""},
    {"error_rep_again", "Riprovare a installare i pacchetti più tardi."},
    {"error_supp_none", "Risolvi questo problema e prova di nuovo a installare i pacchetti."},
    {"error_supp_maybe",
     "Risolvi questo problema e prova di nuovo a installare i pacchetti.\n"
     "Se non riesci a risolvere il problema da solo, contatta il supporto tecnico del prodotto per ricevere "
     "assistenza."},
    {"error_supp_need", "Contattare il supporto tecnico del prodotto."},
    {"error_supp_contacts",
     "Puoi contattare il supporto tecnico nei seguenti modi:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Invia una richiesta tramite il modulo online all'indirizzo\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Invia un messaggio e-mail a\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Chiama il numero \n"
     "    %s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Impostazioni attuali:"},
    {"wizard_no_item_num", "Nell'elenco non esiste alcun elemento con questo numero."},
    {"wizard_no_such_file", "Il file specificato non esiste."},
    {"yesno_retry", "Digita Y per una risposta affermativa o N per una risposta negativa"},
    {"message_press_enter", "(premi Invio per continuare)"},
    {"message_enter_url", "Inserisci l'URL: "},
    {"releases_reporter_no_updates",
     "Non sono disponibili aggiornamenti. Le versioni dei componenti installati sono aggiornate."},
    {"releases_reporter_list_empty", "Non esistono versioni del prodotto adatte."},
    {"components_allready_installed",
     "La versione più recente del(i) prodotto(i) e tutti i componenti\n"
     " selezionati sono già installati. L'installazione non continuerà."},
    {"kernel_in_install_list", "È necessario installare il nuovo kernel.\n"},
    {"kernel_update_question",
     "Si desidera installare il nuovo kernel di sistema?\n"
     "Dopo l'installazione del nuovo kernel sarà necessario riavviare il sistema."},
    {"system_native_pkg_managers_disabled",
     "I gestori di pacchetti nativi del sistema (come yum e zypper) non sono\n"
     "supportati dal prodotto in corso di installazione.\n"},
    // Wizard legend and prompts.
    {"wizard_legend_header", "Azioni disponibii:"},
    {"wizard_legend_f_forward", "(F) Avanti"},
    {"wizard_legend_b_back", "(B) Indietro"},
    {"wizard_legend_q_quit", "(Q) Annulla installazione"},
    {"wizard_legend_s_advanced_settings", "(S) Mostra impostazioni avanzate"},
    {"wizard_legend_a_select_all", "(A) Seleziona tutto"},
    {"wizard_legend_d_deselect_all", "(D) Deseleziona tutto"},
    {"wizard_legend_f_forward_specify_params", "(F) Avanti, specificando parametri per tutti i componenti"},
    {"wizard_legend_f_forward_skip_params", "(F) Avanti, senza specificare parametri"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avanti, specificando solo i parametri non definiti"},
    {"wizard_legend_r_redefine_params_all", "(R) Ridefinisci i parametri per tutti i componenti"},
    {"wizard_legend_r_redefine_params_one", "(R) Ridefinisci i valori appena inseriti"},
    {"wizard_legend_s_show_packages", "(S) Mostra la lista di pacchetti"},
    {"wizard_prompt_action", "Seleziona un'azione"},
    {"wizard_prompt_action_retry", "Digita uno dei caratteri dalla legenda di cui sopra"},
    {"wizard_prompt_action_or_number", "Seleziona un'azione o un numero"},
    {"wizard_prompt_action_or_number_retry", "Digita un numero o un carattere dell'azione dalla legenda di cui sopra"},
    {"wizard_prompt_number", "Seleziona un numero"},
    {"wizard_prompt_number_retry", "Digita un numero dall'elenco di cui sopra per selezionare un elemento"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "La procedura guidata di installazione e aggiornamento di Velmo assiste\n"
     "durante il processo di installazione o aggiornamento."},
    {"hello_page_body",
     "------ IMPORTANTE ------\n"
     "\n"
     "* La nuova installazione del(i) prodotto(i) deve essere eseguita solo su server vergini.\n"
     "\n"
     "* Prima di aggiornare Velmo, assicurarsi di eseguire il backup dei dati.\n"
     "\n"
     "* Utilizzando questa procedura guidata si accettano i termini e le condizioni descritti in\n"
     "https://www.quorvatel.com/legal/velmo/ e quelli del Contratto di Licenza\n"
     "con l'Utente Finale di Velmo.\n"},
    {"source_product_source", " Installare prodotti da: "},
    {"source_target_dir", " Archiviare file scaricati in: "},
    {"source_from_velmo", "Server Ufficiale di Aggiornamenti Velmo"},
    {"source_from_network", "Altro sito di rete"},
    {"source_from_local", "Supporti locali"},
    {"proxy_no_proxy", " Non usare proxy."},
    {"proxy_proxy_host", " Utilizzare il proxy in (host:porta) "},
    {"proxy_no_auth", " Non utilizzare l'autenticazione proxy"},
    {"proxy_auth", " Autenticazione sul proxy come utente "},
    {"settings_download_retries", " Numero massimo di tentativi durante il download: "},
    {"settings_page_hdr", "Impostazioni avanzate"},
    {"settings_page_body",
     "Queste impostazioni (posizione dei pacchetti di distribuzione dei prodotti, spazio di archiviazione per\n"
     "i file scaricati, impostazioni proxy, impostazioni di download) possono essere specificate tramite\n"
     "argomenti della riga di comando o il file di configurazione.\n"
     "\n"
     " Riga di comando | File di configurazione | Riepilogo\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL o percorso> | SOURCE = <URL o percorso> | origine dell'installazione\n"
     " --target <dir> | TARGET = <dir> | directory dei download\n"
     " --proxy-host <host> | PROXY_HOST = <host> | dominio o IP proxy\n"
     " --proxy-port <porta> | PROXY_PORT = <porta> | numero della porta proxy\n"
     " --proxy-user <utente> | PROXY_USER = <utente> | utente proxy\n"
     " --proxy-password <pass> | PROXY_PASSWORD = <pass> | password dell'utente proxy\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | numero massimo di tentativi di download\n"
     "\n"
     "Per modificare queste impostazioni è necessario uscire dal programma di installazione e riavviarlo\n"
     "con le nuove impostazioni. Per informazioni dettagliate sulle opzioni della riga di comando, eseguire il\n"
     "programma di installazione con l'opzione '--help-options'.\n"},
    {"settings_page_cfg", "Percorso del file di configurazione del programma di installazione: "},
    {"question_show_settings",
     "Ciò può essere dovuto a un problema relativo all'origine dell'installazione, alla connessione in uso o alle "
     "impostazioni del programma di installazione.\n"
     "Il programma di installazione si chiuderà a causa di un errore irreversibile.\n"
     "Si desidera visualizzare le attuali impostazioni del programma di installazione e le istruzioni per "
     "modificarle?"},
    {"releases_page_hdr", "Selezionare i prodotti da installare e le relative versioni"},
    {"releases_page_body", "Sono disponibili le seguenti versioni del prodotto:"},
    {"releases_no_avail",
     "L'installazione non continuerà poiché il sistema operativo\n"
     "%s non è supportato.\n"
     "\n"
     "Fare riferimento alle note sulla release di Velmo per l'elenco completo\n"
     "dei sistemi operativi supportati.\n"},
    {"releases_no_selected", "Non è stata selezionata alcuna versione del prodotto."},
    {"releases_upgrade_request1", "Hai la versione del prodotto "},
    {"releases_upgrade_request2",
     " installato.\n"
     "Vuoi aggiornarlo?"},
    {"insttypes_page_hdr", "Seleziona la tipologia d'installazione"},
    {"insttypes_page_hdr1", "Seleziona la tipologia d'installazione per %s"},
    {"insttypes_page_body", "Tipologie d'installazione del prodotto:"},
    {"freebsd_configurator_remove_packages", "Per installare le porte verranno rimossi i seguenti pacchetti:"},
    {"components_page_hdr", "Lista di componenti primari"},
    {"components_page_hdr1", "Lista di principali componenti per "},
    {"components_page_body1", "Mostra i componenti del prodotto:"},
    {"components_page_body2", "Seleziona i componenti di %s che vuoi installare:"},
    {"components_page_body3", "Seleziona i componenti che vuoi installare:"},
    {"components_page_num_selected", "%s di %s componenti selezionati"},
    {"components_page_bottom_toggle_components",
     "Inserire un numero per cambiare lo stato del componente corrispondente."},
    {"components_page_bottom_toggle_groups",
     "Inserire un numero per cambiare lo stato del componente corrispondente o visualizzare il gruppo (contrassegnato "
     "con <+>)."},
    {"components_toggle_also", "Per cambiare lo stato di questo componente è anche necessario"},
    {"components_install_also", "installa o aggiorna i seguenti componenti: "},
    {"components_remove_also", "rimuovere i seguenti componenti: "},
    {"components_unmark_also", "deselezionare i seguenti componenti: "},
    {"components_install_remove_them", "Eseguire la seguente azione?"},
    {"components_atleast_one", "Per continuare è necessario selezionare almeno un componente."},
    {"components_deny_implicit_remove",
     "Per rimuovere questo componente, è prima necessario eliminare componenti non rimovibili implicitamente: "},
    {"need_also_message", "I componenti selezionati necessitano anche dei pacchetti dei seguenti componenti:\n"},
    {"need_also_remove_message", "Le modifiche selezionate rimuovono anche i seguenti componenti:\n"},
    {"options_page_hdr", "Descrizione dei Parametri dei Componenti"},
    {"options_page_body1",
     " i componenti selezionati per l'installazione richiedono la definizione di alcune impostazioni.\n"},
    {"options_page_body2", "È necessario specificare i parametri dei componenti di %s.\n"},
    {"options_page_body3", "Ora è necessario definire ogni parametro richiesto.\n"},
    {"options_page_body4", "I parametri di tutti i componenti sono già stati definiti.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': tutti i parametri richiesti sono stati definiti.\n"},
    {"options_page_body6",
     "%s) Componente: %s\n"
     "\n"},
    {"options_select_all_IPs", "Seleziona tutti gli indirizzi IP"},
    {"packages_page_hdr", "Preparazione del Sistema per l'Installazione di Prodotti"},
    {"packages_page_body_install",
     "Esistono %s pacchetti necessari per il corretto funzionamento del prodotto che\n"
     "non sono stati trovati nel sistema.\n"},
    {"packages_page_body_upgrade",
     "Esistono %s pacchetti che è necessario aggiornare\n"
     "per installare il prodotto.\n"},
    {"packages_page_body_remove", "Esistono %s pacchetti installati che verranno rimossi.\n"},
    {"packages_install_kernel", "Attenzione: è necessario installare un nuovo kernel di sistema."},
    {"packages_no_reqpackages",
     "Non sono necessari pacchetti aggiuntivi per l'installazione dei componenti selezionati."},
    {"diskspace_page_hdr", "Determinazione della quantità di spazio libero su disco in corso"},
    {"diskspace_page_required_in_dirs", "La seguente quantità di spazio su disco è richiesta nelle directory:\n"},
    {"diskspace_page_total_required", "Totale richiesto: %.2f Mb, disponibile %.2f Mb.\n"},
    {"diskspace_page_need_free", "È necessario liberare %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Installazione dei pacchetti"},
    {"install_remove", "Rimozione del pacchetto "},
    {"install_install_package", "Installazione del pacchetto "},
    {"install_install_port", "Installazione della porta "},
    {"install_upgrade_port", "Aggiornamento della porta "},
    {"install_ok", "Le modifiche sono state correttamente applicate."},
    {"install_error", "Durante l'installazione si sono verificati alcuni errori."},
    {"install_again",
     "Notifica: È stata rilasciata una nuova versione del prodotto mentre Velmo Installer installava i pacchetti.\n"
     "Vuoi installarla?"},
    {"wizard_quit_nothing_installed",
     "Non è stato installato né modificato nulla. Il log del programma di installazione è %s"},
    // Installation notices and warnings.
    {"err_port_mtime", "Impossibile ottenere l'ora di modifica della collezione delle porte."},
    {"err_stat_file", "Impossibile ottenere informazioni sul file %s: %s"},
    {"err_get_free_space", "Attenzione: Impossibile determinare la quantità di spazio libero su disco: "},
    {"err_send_mail", "Avviso:Impossibile inviare l'e-mail di notifica. Verificare il comando mail."},
    {"err_rm_tmpdir", "Avviso:Impossibile rimuovere la directory temporanea [sp]. Rimuoverla manualmente."},
    {"err_read_prodsinfo", "Impossibile leggere le informazioni sul prodotto dal file "},
    {"checking_comps_status", "Rilevamento dei componenti del prodotto installati."},
    {"err_set_proxyvar", "Attenzione: Impossibile impostare la variabile d'ambiente http_proxy."},
    {"checking_deps", "Verifica della risoluzione delle dipendenze dei pacchetti."},
    {"installling_pkgs", "Installazione dei pacchetti"},
    {"searching_need_pkgs", "Determinazione dei pacchetti da installare."},
    {"installing_pkglist", "Installazione dei seguenti pacchetti:"},
    {"err_no_librpm", "Errore: Impossibile installare pacchetti RPM senza librpm."},
    {"err_comp_version", "Errore: Impossibile determinare la versione del componente."},
    {"err_apt_reference",
     "Avvertenza: Il file di configurazione di Velmo Installer contiene un riferimento errato all'archivio di "
     "pacchetti APT. Di conseguenza, il mirroring di questo archivio non verrà effettuato."},
    {"warn_deprecated_option",
     "Attenzione: L'opzione '%s' della riga di comando o del file di configurazione è obsoleta."},
    {"err_chk_md5", "Impossibile calcolare un checksum per il file "},
    {"new_build_avail", "Attenzione: Sul server è disponibile una nuova versione del prodotto."},
    {"read_dir_pkglist", "Lettura di un elenco di pacchetti dalla directory "},
    {"read_dir_pkginfo", "Lettura delle informazioni sui pacchetti dalla directory %s in corso..."},
    {"err_no_pagers", "Attenzione: Impossibile trovare le utility 'less' e 'more'."},
    // Container product.
    {"kxagent_using", "Rilevati Container Calderine. Tentativo di connessione a KXAgent in corso..."},
    {"err_kxagent_connect_rsn", "Avviso:Impossibile connettersi a KXAgent: "},
    {"err_kxagent_connect", "Attenzione: Impossibile connettersi a KXAgent. I modelli QV non verranno utilizzati."},
    {"kxagent_ready", "KXAgent è pronto."},
    {"no_base_qv", "Avviso:Il modello QV del prodotto di base non è stato trovato sul nodo."},
    {"std_tmpl_detected", "Avviso:Il Container utilizza un modello standard. I modelli QV non verranno utilizzati."},
    {"installing_using_qv", "Installazione dei pacchetti mediante i modelli QV in corso..."},
    {"kxagent_succeed", "KXAgent ha completato correttamente l'operazione."},
    {"err_kxagent_resp", "Avviso:KXAgent ha restituito una risposta imprevista."},
    {"reading_node_qvlist", "Lettura dell'elenco dei modelli QV installati sul nodo in corso..."},
    {"err_read_node_qvlist", "Avviso:Impossibile leggere l'elenco dei modelli QV installati sul nodo."},
    {"reading_vps_qvlist", "Lettura dell'elenco dei modelli QV utilizzati nel Container in corso..."},
    {"qvlist_to_upgrade", "Verranno aggiornati i seguenti modelli QV:"},
    {"qvlist_to_install", "Verranno installati i seguenti modelli QV:"},
    {"kxagent_new_packages", "KXAgent installerà i seguenti nuovi pacchetti:"},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "Attenzione: La verifica del nome host non è riuscita.\n"
     "%s\n"
     "Il nome host deve risolvere all'indirizzo IP del server corretto, tranne \n"
     "nei casi in cui si usi NAT (network address translation).\n"
     "L'installer continuerà l'installazione omettendo la verifica del home host,\n"
     "nonostante, esiste la possibilità che il prodotto non venga correttamente installato.\n"},
    {"added_comps_by_deps",
     "I seguenti componenti verranno installati perché sono necessari per i componenti che hai selezionato:"},
    {"removed_comps_by_deps",
     "I seguenti componenti verranno rimossi perché sono in conflitto con i componenti selezionati per l'installazione "
     "o perché richiedono i componenti selezionati per la rimozione:"},
    {"err_dep_from_pkg_unresolved",
     "%s: Non è stata trovata alcuna soluzione adatta\n"
     "per la dipendenza \"%s\".\n"},
    {"err_pkg_downgrade",
     "Impossibile eseguire il downgrade del pacchetto '%s' alla versione %s:\n"
     "la versione %s è attualmente installata."},
    {"err_pkg_clash", "Impossibile installare contemporaneamente i pacchetti \"%s\" e \"%s\""},
    {"err_pkg_fileconfl", "a causa del conflitto con il file \"%s\""},
    {"err_pkg_depconfl", "perché \"%s\" è in conflitto con \"%s\"."},
    {"pkg_select_reason", "Il pacchetto \"%s\" è stato scelto a causa delle seguenti dipendenze:"},
    {"pkg_select_depend", " \"%s\" da \"%s\""},
    {"deps_report_head", "Le seguenti cause potrebbero aver determinato l'errore dell'installazione:"},
    {"deps_long_report",
     "Sono stati rilevati ulteriori problemi. Per i dettagli,\n"
     "consultare il file di registro: %s.\n"},
    {"warn_apt_cdrom_in_source",
     "Avvertenza: Nell'elenco delle origini APT sono state rilevate origini CD/DVD.\n"
     "Ciò potrebbe bloccare Velmo Installer quando APT tenta di installare qualcosa dal CD/DVD."},
    // Other messages.
    {"select_item_number", "Per selezionare un elemento, digitarne il numero: "},
    {"retype_password", "Ridigitare la password: "},
    {"user_canceled", "Interrotto dall'utente"},
    {"package_tool_stop_deferred", "Lo strumento dei pacchetti sta installando; arresto al suo termine"},
    {"package_tool_still_running",
     "Lo strumento dei pacchetti %1% (PID %2%) è ancora in esecuzione; arresto al suo termine. Per terminarlo subito "
     "(può danneggiare il sistema dei pacchetti): kill -- -%3%"},
    {"pkg_system_repairing",
     "Un'esecuzione precedente ha lasciato interrotto il sistema dei pacchetti; riparazione in corso: %1%"},
    {"err_pkg_system_repair_failed",
     "Il sistema dei pacchetti è rimasto interrotto e non è stato possibile ripararlo. Eseguire questo comando come "
     "root, quindi avviare di nuovo l'installazione:\n%1%"},
    {"pkg_system_repair_pending",
     "Un'esecuzione precedente ha lasciato interrotto il sistema dei pacchetti. Ora non viene modificato nulla; "
     "un'installazione lo riparerà prima: %1%"},
    {"pkg_system_repair_by_admin",
     "Un'esecuzione precedente ha lasciato interrotto il sistema dei pacchetti e un'installazione non può ripararlo. "
     "Ora non viene modificato nulla; eseguire questo comando come root prima di installare:\n%1%"},
    {"pkg_system_busy", "il sistema dei pacchetti è occupato: processo %1% (%2%)"},
    {"restore_left_undone",
     "Non ripristinato: un comando non è terminato entro %2% secondi ed è stato fermato (un altro processo potrebbe "
     "tenere il database dei pacchetti). Eseguirlo di persona quando gli strumenti dei pacchetti sono liberi:\n%1%"},
    {"not_canceled_yet", "Impossibile arrestare il processo in background. L'attività è in corso."},
    {"goto_webinterface_url",
     "\n"
     "L'interfaccia Web è stata avviata.\n"
     "Visitare %s tramite il browser.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer si è chiuso a causa di un lungo periodo d'inattività."},
    {"major_updates_skipped",
     "Gli aggiornamenti disponibili non sono stati installati perché si tratta di aggiornamenti importanti e \n"
     "l'installazione in modalità batch di tali aggiornamenti è proibita dall'opzione al momento applicata\n"
     "--disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
     "La funzionalità di mirroring potrebbe essere rimossa\n"
     "dalle future versioni di Velmo Installer.\n"
     "Visitare https://kb.quorvatel.com/115000317 per informazioni su come\n"
     "impostare mirror mediante l'utility rsync."},
    {"ask_customer_feedback",
     "Vuoi aiutare Velmo a migliorare i prodotti inviando informazioni \n"
     "sui problemi riscontrati, inclusi i problemi di installazione e di aggiornamento?"},
    {"press_enter_to_exit", "Premere INVIO per uscire ..."},
    {"confirm_uninstallation", "Sei sicuro di voler rimuovere %s?"},
    {"confirm_uninstallation_title", "Rimozione di %s"},
    {"cancel_uninstallation", "La rimozione è stata annullata dall'utente."},
    {"confirm_reinstallation_of_old_patch", "Si desidera reinstallare una patch precedente?"},
    {"warning_old_patch_is_not_reinstalled",
     "Avviso:La patch disponibile è meno recente della patch installata,\n"
     "pertanto non viene reinstallata."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "È possibile usare '%s' per forzare la reinstallazione di una patch precedente."},
    {"upgrade_from_not_supported_versions",
     "È possibile aggiornare %s solo a %s o versioni precedenti.Se si desidera eseguire l'aggiornamento all'ultima "
     "versione, vedere il seguente articolo:%s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del sistema "
     "operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del sistema "
     "operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209). Fare riferimento "
     "alla guida sulla migrazione (https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del sistema "
     "operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209)."},
    {"download_ext_catalog_feed", "Download del feed del Catalogo delle estensioni in corso..."},
    {"comps_option_required", "(obbligatorio)"},
    {"comps_option_limits", "Limiti: %s."},
    {"comps_limit_length_range", "lunghezza da %s a %s"},
    {"comps_limit_length_min", "lunghezza minima %s"},
    {"comps_limit_length_max", "lunghezza massima %s"},
    {"comps_limit_range", "da %s a %s"},
    {"comps_limit_min", "almeno %s"},
    {"comps_limit_max", "al massimo %s"},
    {"comps_no_options", "Nessuno dei componenti dispone di impostazioni d'installazione."},
};
}  // namespace

// Passes the whole table to fill_from_table together with the caller's catalog, which is taken by
// non-const reference, so the texts go into that object and nothing is returned. The unnamed
// namespace gives the table internal linkage, which makes this function the only way to reach it
// from another source file and lets other files use the name table without a clash. The array's
// length comes from its initializer and no count is written here, so a new entry needs no change
// in this line. Table and literals have static storage duration and stay valid until the program
// ends.
void fill_catalog_it_general(catalog_t& catalog) { fill_from_table(catalog, table); }
