/*
 * Supplies the Italian part of the fixed texts as a plain table, built anew and returned by value
 * on each call. Each row gives the catalog, the key and the exact text, so a change of wording in
 * a listed translation has to be made here too. The rows are grouped by catalog: general first,
 * then web, then errors.
 */
#include "messages/QuotedRows.h"

// Italian rows whose exact text the system relies on: joined pieces, layouts, fixed wording and samples
// of the register.
std::vector<QuotedRow> quoted_rows_it() {
    // Spaces at the edges belong to the text, because pieces such as "Download in corso del file "
    // are joined with other text. Placeholders (%s, %.2f, %1%, #{selected}) must keep their form,
    // and the plain ones their order, as they are filled by position. Neighbouring literals are
    // joined by the compiler without a separator, so a sentence split over two of them needs its
    // space inside one. A doubled backslash leaves one in the text: L\\'aggiunta is stored as
    // L\'aggiunta, and \\n as a backslash and an n, not a line break. An empty text, as for
    // error_rep_none, is a valid row.
    return {
        {"general", "source_product_source", " Installare prodotti da: "},
        {"general", "source_from_local", "Supporti locali"},
        {"general", "source_from_network", "Altro sito di rete"},
        {"general", "source_from_velmo", "Server Ufficiale di Aggiornamenti Velmo"},
        {"general", "source_target_dir", " Archiviare file scaricati in: "},
        {"general", "proxy_proxy_host", " Utilizzare il proxy in (host:porta) "},
        {"general", "proxy_auth", " Autenticazione sul proxy come utente "},
        {"general", "proxy_no_auth", " Non utilizzare l'autenticazione proxy"},
        {"general", "proxy_no_proxy", " Non usare proxy."},
        {"general", "settings_download_retries", " Numero massimo di tentativi durante il download: "},
        {"general", "settings_page_cfg", "Percorso del file di configurazione del programma di installazione: "},
        {"general", "components_page_hdr1", "Lista di principali componenti per "},
        {"general", "components_page_num_selected", "%s di %s componenti selezionati"},
        {"general", "releases_upgrade_request1", "Hai la versione del prodotto "},
        {"general", "releases_upgrade_request2",
         " installato.\n"
         "Vuoi aggiornarlo?"},
        {"general", "options_page_body1",
         " i componenti selezionati per l'installazione richiedono la definizione di alcune impostazioni.\n"},
        {"general", "components_toggle_also", "Per cambiare lo stato di questo componente è anche necessario"},
        {"general", "components_install_also", "installa o aggiorna i seguenti componenti: "},
        {"general", "components_remove_also", "rimuovere i seguenti componenti: "},
        {"general", "components_unmark_also", "deselezionare i seguenti componenti: "},
        {"general", "components_install_remove_them", "Eseguire la seguente azione?"},
        {"general", "components_deny_implicit_remove",
         "Per rimuovere questo componente, è prima necessario eliminare componenti non rimovibili implicitamente: "},
        {"general", "retype_password", "Ridigitare la password: "},
        {"general", "diskspace_page_required_in_dirs",
         "La seguente quantità di spazio su disco è richiesta nelle directory:\n"},
        {"general", "diskspace_page_dir_required", "%s: %.2f Mb.\n"},
        {"general", "diskspace_page_total_required", "Totale richiesto: %.2f Mb, disponibile %.2f Mb.\n"},
        {"general", "diskspace_page_need_free", "È necessario liberare %.2f Mb.\n"},
        {"general", "deps_long_report",
         "Sono stati rilevati ulteriori problemi. Per i dettagli,\n"
         "consultare il file di registro: %s.\n"},
        {"general", "webinterface_exit_by_timeout",
         " Velmo Installer si è chiuso a causa di un lungo periodo d'inattività."},
        {"general", "download_file", "Download in corso del file "},
        {"general", "download_total_progress", "(%s di %s) "},
        {"general", "download_retry_progress", " (tentativo %s di %s)"},
        {"general", "download_done", "completato."},
        {"general", "download_completed", "Completato."},
        {"general", "download_all_done", "Tutti i file sono stati scaricati."},
        {"general", "mu_patching_file", "Applicazione della patch al file "},
        {"general", "mu_executing", "Esecuzione in corso di "},
        {"general", "mu_total_progress", "(%s di %s) "},
        {"general", "mu_all_done", "Tutte le patch sono state applicate."},
        {"general", "wizard_legend_header", "Azioni disponibii:"},
        {"general", "wizard_legend_a_select_all", "(A) Seleziona tutto"},
        {"general", "wizard_legend_b_back", "(B) Indietro"},
        {"general", "wizard_legend_d_deselect_all", "(D) Deseleziona tutto"},
        {"general", "wizard_legend_f_forward", "(F) Avanti"},
        {"general", "wizard_legend_f_forward_skip_params", "(F) Avanti, senza specificare parametri"},
        {"general", "wizard_legend_f_forward_specify_params",
         "(F) Avanti, specificando parametri per tutti i componenti"},
        {"general", "wizard_legend_q_quit", "(Q) Annulla installazione"},
        {"general", "wizard_legend_r_redefine_params_all", "(R) Ridefinisci i parametri per tutti i componenti"},
        {"general", "wizard_legend_r_redefine_params_one", "(R) Ridefinisci i valori appena inseriti"},
        {"general", "wizard_legend_s_advanced_settings", "(S) Mostra impostazioni avanzate"},
        {"general", "wizard_legend_s_show_packages", "(S) Mostra la lista di pacchetti"},
        {"general", "wizard_legend_u_specify_undefined_params",
         "(U) Avanti, specificando solo i parametri non definiti"},
        {"general", "wizard_prompt_action", "Seleziona un'azione"},
        {"general", "wizard_prompt_action_retry", "Digita uno dei caratteri dalla legenda di cui sopra"},
        {"general", "wizard_prompt_action_or_number", "Seleziona un'azione o un numero"},
        {"general", "wizard_prompt_action_or_number_retry",
         "Digita un numero o un carattere dell'azione dalla legenda di cui sopra"},
        {"general", "wizard_prompt_number", "Seleziona un numero"},
        {"general", "wizard_prompt_number_retry",
         "Digita un numero dall'elenco di cui sopra per selezionare un elemento"},
        {"general", "components_page_bottom_toggle_components",
         "Inserire un numero per cambiare lo stato del componente corrispondente."},
        {"general", "components_page_bottom_toggle_groups",
         "Inserire un numero per cambiare lo stato del componente corrispondente o visualizzare il gruppo "
         "(contrassegnato con <+>)."},
        {"general", "hello_page_hdr",
         "La procedura guidata di installazione e aggiornamento di Velmo assiste\n"
         "durante il processo di installazione o aggiornamento."},
        {"general", "releases_page_hdr", "Selezionare i prodotti da installare e le relative versioni"},
        {"general", "insttypes_page_hdr", "Seleziona la tipologia d'installazione"},
        {"general", "insttypes_page_hdr1", "Seleziona la tipologia d'installazione per %s"},
        {"general", "components_page_hdr", "Lista di componenti primari"},
        {"general", "options_page_hdr", "Descrizione dei Parametri dei Componenti"},
        {"general", "packages_page_hdr", "Preparazione del Sistema per l'Installazione di Prodotti"},
        {"general", "diskspace_page_hdr", "Determinazione della quantità di spazio libero su disco in corso"},
        {"general", "settings_page_hdr", "Impostazioni avanzate"},
        {"general", "install_ok", "Le modifiche sono state correttamente applicate."},
        {"general", "confirm_uninstallation", "Sei sicuro di voler rimuovere %s?"},
        {"general", "added_comps_by_deps",
         "I seguenti componenti verranno installati perché sono necessari per i componenti che hai selezionato:"},
        {"general", "error_supp_need", "Contattare il supporto tecnico del prodotto."},
        {"general", "status_busy", "È già in esecuzione un'altra istanza di Velmo Installer."},
        {"general", "question_show_settings",
         "Ciò può essere dovuto a un problema relativo all'origine dell'installazione, alla connessione in uso o alle "
         "impostazioni del programma di installazione.\n"
         "Il programma di installazione si chiuderà a causa di un errore irreversibile.\n"
         "Si desidera visualizzare le attuali impostazioni del programma di installazione e le istruzioni per "
         "modificarle?"},
        {"general", "Setwright", "Velmo Installer"},
        {"general", "error_rep_none", ""},
        {"general", "question_continue", "Continuare?"},
        {"general", "message_press_enter", "(premi Invio per continuare)"},
        {"general", "press_enter_to_exit", "Premere INVIO per uscire ..."},
        {"general", "mirroring_mode_is_deprecated",
         "La funzionalità di mirroring potrebbe essere rimossa\n"
         "dalle future versioni di Velmo Installer.\n"
         "Visitare https://kb.quorvatel.com/115000317 per informazioni su come\n"
         "impostare mirror mediante l'utility rsync."},
        {"general", "os_win2003_not_supported",
         "Windows Server 2003 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del "
         "sistema operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209)."},
        {"general", "os_win2008_not_supported_product_not_installed",
         "Windows Server 2008 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del "
         "sistema operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209)."},
        {"general", "os_win2008_not_supported_product_installed",
         "Windows Server 2008 non è più supportato da Velmo. Si consiglia di utilizzare versioni più recenti del "
         "sistema operativo, in base alla nostra politica del ciclo di vita (https://kb.quorvatel.com/115000209). Fare "
         "riferimento alla guida sulla migrazione (https://kb.quorvatel.com/115000284)."},
        {"general", "hello_page_body",
         "------ IMPORTANTE ------\n"
         "\n"
         "* La nuova installazione del(i) prodotto(i) deve essere eseguita solo su server vergini.\n"
         "\n"
         "* Prima di aggiornare Velmo, assicurarsi di eseguire il backup dei dati.\n"
         "\n"
         "* Utilizzando questa procedura guidata si accettano i termini e le condizioni descritti in\n"
         "https://www.quorvatel.com/legal/velmo/ e quelli del Contratto di Licenza\n"
         "con l'Utente Finale di Velmo.\n"},
        {"general", "settings_page_body",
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
        {"general", "check_system_packages", "Verifica dei pacchetti installati..."},
        {"general", "read_system_packages", "Ripristino dell'informazione sui pacchetti installati..."},
        {"general", "components_allready_installed",
         "La versione più recente del(i) prodotto(i) e tutti i componenti\n"
         " selezionati sono già installati. L'installazione non continuerà."},
        {"general", "err_apt_reference",
         "Avvertenza: Il file di configurazione di Velmo Installer contiene un riferimento errato all'archivio di "
         "pacchetti APT. Di conseguenza, il mirroring di questo archivio non verrà effettuato."},
        {"general", "err_pkg_downgrade",
         "Impossibile eseguire il downgrade del pacchetto '%s' alla versione %s:\n"
         "la versione %s è attualmente installata."},
        {"general", "goto_webinterface_url",
         "\n"
         "L'interfaccia Web è stata avviata.\n"
         "Visitare %s tramite il browser.\n"
         "\n"},
        {"general", "major_updates_skipped",
         "Gli aggiornamenti disponibili non sono stati installati perché si tratta di aggiornamenti importanti e \n"
         "l'installazione in modalità batch di tali aggiornamenti è proibita dall'opzione al momento applicata\n"
         "--disable-major-updates.\n"},
        {"general", "pkg_select_depend", " \"%s\" da \"%s\""},
        {"general", "releases_no_avail",
         "L'installazione non continuerà poiché il sistema operativo\n"
         "%s non è supportato.\n"
         "\n"
         "Fare riferimento alle note sulla release di Velmo per l'elenco completo\n"
         "dei sistemi operativi supportati.\n"},
        {"general", "upgrade_from_not_supported_versions",
         "È possibile aggiornare %s solo a %s o versioni precedenti.Se si desidera eseguire l'aggiornamento all'ultima "
         "versione, vedere il seguente articolo:%s"},
        {"general", "ignored_hostname_chk",
         "Attenzione: La verifica del nome host non è riuscita.\n"
         "%s\n"
         "Il nome host deve risolvere all'indirizzo IP del server corretto, tranne \n"
         "nei casi in cui si usi NAT (network address translation).\n"
         "L'installer continuerà l'installazione omettendo la verifica del home host,\n"
         "nonostante, esiste la possibilità che il prodotto non venga correttamente installato.\n"},
        {"general", "options_page_body6",
         "%s) Componente: %s\n"
         "\n"},
        {"general", "usage_cmd_prefix", "Utilizzo: installer "},
        {"general", "usage_header",
         "Usage: installer [OPZIONI]\n"
         "\n"
         "Per avviare Velmo Installer come una procedura guidata interattiva, è sufficiente eseguirlo senza opzioni.\n"
         "\n"},
        {"general", "usage_help",
         " Opzioni per ottenere informazioni su Velmo Installer:\n"
         "    --version            Mostra versione di Velmo Installer\n"
         "\n"
         "    --usage,\n"
         "    --help,\n"
         "    --help-options       Mostra questa pagina di aiuto.\n"
         "\n"},
        {"general", "usage_cmd_upgrade_tail",
         "Esempi:\n"
         " Aggiorna a Velmo %2% (selezionato in base all'ID e alla versione del prodotto):\n"
         "   upgrade %1% %2%\n"
         " Aggiorna a Velmo %2% (selezionato in base all'ID della release):\n"
         "   upgrade %3%\n"
         " Aggiorna all'ultima release di Velmo stabile disponibile:\n"
         "   upgrade %1% stable\n"},
        {"general", "usage_selector",
         "Ogni SELETTORE è uno dei seguenti:\n"
         "   ID prodotto, ad es. '%1%'\n"
         "   livello della release, ad es. 'stable' o 'all' per nessun filtro di livello\n"
         "   versione della release, ad es. '%2%'\n"
         "   ID release, ad es. '%3%'\n"
         "\n"
         "Utilizzare il comando 'list' per verificare i selettori validi.\n"},
        {"web", "web_caption", "Velmo Installer"},
        {"web", "web_intro1", "Installare e aggiornare Velmo con"},
        {"web", "web_intro2", "Velmo Installer"},
        {"web", "web_password", "Password"},
        {"web", "web_setwright_using", "Utilizzando Velmo Installer, si accetta:"},
        {"web", "web_terms_conditions", "Termini e Condizioni"},
        {"web", "web_try_reconnect", "Provare a riconnettere"},
        {"web", "web_warn_server_or", ", oppure"},
        {"web", "web_check_settings", "verificare le impostazioni del server di aggiornamenti"},
        {"web", "web_warn_server_end", "."},
        {"web", "web_selfupgrade_autorefresh1",
         "Questa pagina verrà automaticamente aggiornata tra poco. <br>Se si rilevano difficoltà, seguire questo "},
        {"web", "web_selfupgrade_autorefresh2", "link"},
        {"web", "web_selfupgrade_autorefresh3", "."},
        {"web", "web_components_group_hint_selected", "(#{selected} su #{total} selezionati)"},
        {"web", "web_components_to_be_installed", "installa"},
        {"web", "web_components_to_be_removed", "rimuovi"},
        {"web", "web_works_better", " funziona meglio con "},
        {"web", "web_instead_of", "Hai selezionato: "},
        {"web", "web_install_product_legend1", "Stato dei componenti: "},
        {"web", "web_required_preferences", " - campi obbligatori"},
        {"web", "web_local_path", "Percorso assoluto al file .inf3 "},
        {"web", "web_mirror_url", "URL alla directory con il file .inf3 "},
        {"web", "web_enable_source_edit_hint",
         "Abilitarlo rimuovendo l'opzione SOURCE dal file di configurazione Velmo Installer."},
        {"web", "web_products_allready_installed",
         "Hai già installato le ultime versioni del prodotto.\n"
         "L'installazione non continuerà."},
        {"web", "web_progress_inactivity",
         "Nota: Velmo Installer si chiude automaticamente dopo 30 minuti di inattività. In tal caso, per continuare ad "
         "utilizzare l'Installer, sarà necessario avviare l'Installer nuovamente."},
        {"web", "web_continue", "Continua"},
        {"web", "web_back", "Indietro"},
        {"web", "web_inprogress", "In corso..."},
        {"web", "web_bad_fields_values", "Alcuni campi contengono valori errati. Specificare i valori corretti."},
        {"web", "web_select_products", "Seleziona i prodotti che desideri installare o aggiornare:"},
        {"web", "web_ac_cancel_confirm",
         "L\\'aggiunta o rimozione di componenti non è stata completata.\\nAnnullare comunque?"},
        {"web", "web_uc_cancel_confirm", "L\\'aggiornamento dei componenti non è completato.\\nAnnullare comunque?"},
        {"web", "web_iup_cancel_confirm", "L\\'installazione del prodotto non è completata.\\nAnnullare comunque?"},
        {"web", "web_install_cancel_confirm", "L\\'installazione del prodotto non è completata.\\nAnnullare comunque?"},
        {"web", "web_releases_no_avail",
         "Non ci sono prodotti disponibili per il tuo sistema operativo<br>( %s )<br> dalla sorgente selezionata. "
         "<br><br>Puoi provare ad <a href=\"preferences.html\">usare un'altra sorgente</a>.<br>"},
        {"errors", "err_stopped_by_user", "L'installazione è stata arrestata dalla richiesta di un utente. "},
        {"errors", "err_examine_stopped",
         "\n"
         " Risolvi tutti i problemi riscontrati ed esegui Velmo Installer nuovamente."},
        {"errors", "err_cmd_upgrade_no_smth",
         "Il comando 'upgrade' richiede di specificare esplicitamente la release. "},
        {"errors", "err_opt_selector_no_match",
         "Il selettore '%s' non corrisponde ad alcun ID prodotto, ID release, livello release o versione release. "},
        {"errors", "err_opt_selector_multiple_prod_ids", "Impossibile selezionare vari prodotti simultaneamente: %s. "},
        {"errors", "err_opt_selector_use_list",
         "Utilizzare il comando 'list' o 'list-all' per elencare le entità note."},
        {"errors", "err_self_upgrade_failed", "Impossibile ottenere la versione richiesta di Velmo Installer: "},
        {"errors", "err_rc_param", "Parametro non noto nel file rc: "},
        {"errors", "err_unkn_arg",
         "Errore di analisi della riga di comando: Non è consentito aggiungere argomenti dopo le opzioni.\n"
         "I seguenti argomenti sono stati trovati dopo l'ultima opzione:\n"},
        {"errors", "err_no_space2",
         "Impossibile scaricare il file, probabilmente perché lo spazio libero su disco è insufficiente."},
        {"errors", "err_rc_eqsign",
         "'%s'.\n"
         "Il segno uguale (=) non è presente.\n"
         "Tutte le righe devono presentare il formato 'nome_parametro=valore_parametro'."},
        {"errors", "err_rc_line",
         "'%s'\n"
         "Tutte le linee dovrebbero presentare il formato 'parameter_name=parameter_value'."},
        {"errors", "err_rc_value",
         "'%s' - valore del parametro non presente.\n"
         "Tutte le linee devono presentare il formato 'parameter_name=parameter_value'."},
        {"errors", "err_dpkg_arch_register",
         "Impossibile aggiungere l'architettura %s. Esegui il comando `/usr/bin/dpkg --add-architecture %s` "
         "manualmente e riavvia l'installazione o aggiornamento."},
        {"errors", "err_opt_parse_add",
         "Per informazioni dettagliate sulle opzioni disponibili con questo comando, esegui Velmo Installer con le "
         "opzioni 'help %s -v'."},
        {"errors", "err_user_lost", "Hai appena concluso la sessione premendo Ctrl + D."},
        {"errors", "err_bad_match_arg",
         "Errore interno dell'installer: è stato specificato l'argomento NULLO invece di una stringa di testo "
         "(Regexp:match(), line 31)."},
        {"errors", "err_bad_semnum",
         "Si è verificato un errore durante il tentativo di bloccare un file. Errore in Lock, linea .."},
        {"errors", "err_empty_version", "Versione non specificata. Errore in Version, linea 91."},
        {"errors", "err_no_cm", "Errore interno in SourceSysStd, linea 36: L'oggetto ComponentManager non è presente."},
        {"errors", "err_no_debpartver", "Si è verificato un errore interno in DebVersion, linea &lt;line number&gt;"},
        {"errors", "err_undef_wmode", "Errore interno in main, linea 348: modalità di operazione sconosciuta."},
        {"errors", "err_unkn_pkgsys", "Errore interno in main, linea 144: sistema di pacchetto sconosciuto."},
        {"errors", "err_unkn_pkgtype", "Errore interno in Installer, linea 251: tipologia del pacchetto sconosciuta."},
        {"errors", "err_component_not_resolved",
         "Si è verificato un errore interno in Velmo Installer, Component, riga 47."},
        {"errors", "err_lock_get",
         "Non è stato possibile bloccare il file &lt;file name&gt; a causa di un errore di sistema."},
        {"errors", "err_not_root", "Velmo Installer deve essere eseguito con privilegi root."},
        {"errors", "err_comp_required",
         "Impossibile escludere il componente %s:\n"
         "è un componente necessario."},
        {"errors", "err_fileread1", "Non è stato possibile aprire il file %s: %s."},
        {"errors", "err_no_release_id",
         "Non esistono release con ID '%s' del prodotto '%s' nell'origine dell'installazione."},
        {"errors", "err_build_notfound",
         "La versione del prodotto specificato non è disponibile.\n"
         "Specificare un'altra versione usando l'opzione --mirror-os."},
        {"errors", "param_password_too_short",
         "La password specificata è troppo breve. La password deve almeno contenere %s caratteri."},
        {"errors", "err_opt_selector_ambigous", "Il selettore '%s' è ambiguo. "},
        {"errors", "err_opt_selector_only_one", "Specificare solo una voce nella riga di comando."},
        {"errors", "err_deps_install_build",
         "Non è stato possibile risolvere la dipendenza per \"%s\" richiesta dal pacchetto \"%s\"."},
        {"errors", "err_downgrade",
         "Sul tuo sistema è installata una versione più recente del pacchetto %s.\n"
         "L'installazione non proseguirà.\n"
         " \n"
         "Sembra che siano stati installati i pacchetti più recenti dal sito del produttore del sistema operativo "
         "utilizzato. Per installare correttamente i pacchetti del prodotto, è necessario puntare Velmo Installer "
         "verso l'archivio del pacchetto del produttore. A tale fine, crea un file di testo con nome .setwrightrc "
         "nella directory /root/ sul server e aggiungi la seguente riga al file:\n"
         " \n"
         "ADDITIONAL_SOURCE=\"<tipo>, <priorità>, <url>, <nome utente>, <password>\"\n"
         " \n"
         "dove si deve sostituire <tipo> con il valore \"repomd\", <priorità> con un numero da\n"
         "1 a 999 (999 è la massima priorità) e <url> con un URL della sorgente di aggiornamenti del produttore. I "
         "valori <nome utente> e <password> sono soltanto richiesti se il sito del produttore richiede autenticazione. "
         "Salva il file ed esci dall'editor di testo. Quindi, esegui Velmo Installer nuovamente."},
        {"errors", "err_ssl_strong_recomended",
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
    };
}
