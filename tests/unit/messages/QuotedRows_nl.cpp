// Rows of the Dutch catalogs whose texts are fixed word for word.
#include "QuotedRows.h"

// Builds the table of Dutch rows afresh on each call and hands it over by value. The nl entry of
// kLanguages holds a pointer to this function, and HoldsEveryQuotedRowByteForByte walks the
// result: it picks the catalog by the first column, looks up the second as a key and compares the
// third with the catalog's text. The first column therefore has to be "general", "web" or
// "errors", and the key has to exist there, because an unknown catalog or key ends that test at
// the row, while a differing text is reported and the walk goes on.
std::vector<QuotedRow> quoted_rows_nl() {
    // The comparison covers every byte, so blanks at the ends, missing blanks after a full stop,
    // spelling and passages left in English all count: a change to a text here needs the same
    // change in the Dutch catalog, and the reverse. Neighbouring literals are joined with nothing
    // between them, so the blank before a closing quote is what separates two words. In the cancel
    // confirmations "\\n" is a backslash and an n for a script string, whereas "\n" elsewhere is a
    // real line break; exchanging them would also fail the script string lint.
    return {
        {"general", "Setwright", "Velmo Installer"},
        {"general", "options_page_body6", "\n\n%s) Component: %s\n\n"},
        {"general", "yesno_retry", "Geef Y op voor ja (yes) of N voor nee (no)"},
        {"general", "mu_executing", "Uitvoeren  "},
        {"general", "install_again",
         "Opmerking: Er is een nieuwe build van dit product uitgebracht terwijl Velmo Installer bezig was de pakketten "
         "te installeren.Wilt u deze installeren?"},
        {"general", "examine_skip_yesno",
         "Als u doorgaat met de installatie of upgrade zonder de gevonden problemen op te lossen dan kunnen uw "
         "gegevens beschadigd raken.\n"},
        {"general", "system_native_pkg_managers_disabled",
         "Aparte programma's voor het beheer van pakketten (zoals yum en zypper) worden niet ondersteund door het "
         "product dat wordt geïnstalleerd.\n"},
        {"general", "releases_no_avail",
         "De installatie kan niet worden voortgezet omdat uw besturingssysteem\n%s wordt niet ondersteund.\n\nZie de "
         "Velmo release notes voor de volledige lijst\nvan ondersteunde besturingssystemen.\n"},
        {"general", "source_product_source", " Producten installeren vanaf: "},
        {"general", "source_from_velmo", "officiële server voor Velmo-updates"},
        {"general", "source_from_local", "lokale media"},
        {"general", "source_from_network", "andere netwerksite"},
        {"general", "source_target_dir", " Gedownloade bestanden opslaan in: "},
        {"general", "proxy_proxy_host", " Gebruik proxy op (host:poort) "},
        {"general", "proxy_auth", " Verificatie bij proxy als gebruiker "},
        {"general", "proxy_no_auth", " Geen proxy-verificatie gebruiken"},
        {"general", "proxy_no_proxy", " Geen proxy gebruiken."},
        {"general", "settings_download_retries", " Maximaal aantal pogingen tijdens download: "},
        {"general", "settings_page_cfg", "Locatie van het configuratiebestand van het installatieprogramma: "},
        {"general", "components_page_hdr1", "Lijst met hoofdcomponenten voor "},
        {"general", "components_page_num_selected", "%s van %s componenten geselecteerd"},
        {"general", "releases_upgrade_request1", "U beschikt over productversie "},
        {"general", "releases_upgrade_request2", " is geïnstalleerd.\nWilt u deze bijwerken?"},
        {"general", "options_page_body1",
         " componenten die zijn geselecteerd voor installatie vereisen dat u bepaalde parameters instelt.\n"},
        {"general", "components_toggle_also", "Om de status van deze component te wijzigen moet u ook"},
        {"general", "components_install_remove_them", "Wilt u dit doen?"},
        {"general", "components_deny_implicit_remove",
         "Om dit component te verwijderen moet u eerst componenten verwijderen die niet impliciet kunnen worden "
         "verwijderd: "},
        {"general", "retype_password", "Wachtwoord opnieuw invoeren: "},
        {"general", "diskspace_page_required_in_dirs",
         "Deze hoeveelheid schijfruimte is vereist in de volgende mappen:\n"},
        {"general", "diskspace_page_dir_required", "%s: %.2f MB.\n"},
        {"general", "diskspace_page_total_required", "Totaal vereist: %.2f MB, beschikbaar %.2f MB.\n"},
        {"general", "diskspace_page_need_free", "U moet %.2f MB vrijmaken.\n"},
        {"general", "deps_long_report",
         "Er zijn ook andere problemen vastgesteld. Zie voor details\nhet logbestand: %s.\n"},
        {"general", "webinterface_exit_by_timeout",
         " Velmo Installer is afgesloten vanwege een lange periode van inactiviteit."},
        {"general", "download_file", "Bestand downloaden "},
        {"general", "download_total_progress", "(%s van %s) "},
        {"general", "download_retry_progress", " (poging %s van %s)"},
        {"general", "download_done", "gereed."},
        {"general", "download_completed", "voltooid."},
        {"general", "download_all_done", "Alle bestanden zijn gedownload."},
        {"general", "mu_patching_file", "Patch toepassen op bestand "},
        {"general", "mu_total_progress", "(%s van %s) "},
        {"general", "mu_all_done", "Alle patches zijn toegepast."},
        {"general", "wizard_legend_header", "Beschikbare bewerkingen:"},
        {"general", "wizard_legend_f_forward", "(F) Verder"},
        {"general", "wizard_legend_b_back", "(B) Terug"},
        {"general", "wizard_legend_q_quit", "(Q) Installatie annuleren"},
        {"general", "wizard_legend_a_select_all", "(A) Alles selecteren"},
        {"general", "wizard_legend_d_deselect_all", "(D) Niets selecteren"},
        {"general", "wizard_legend_s_advanced_settings", "(S) Geavanceerde instellingen weergeven"},
        {"general", "wizard_legend_s_show_packages", "(S) Toon de lijst met pakketten"},
        {"general", "wizard_legend_f_forward_specify_params",
         "(F) Verder naar opgeven parameters voor alle componenten"},
        {"general", "wizard_legend_f_forward_skip_params",
         "(F) Verder, waarbij opgeven van parameters wordt overgeslagen"},
        {"general", "wizard_legend_u_specify_undefined_params",
         "(U) Verder naar opgeven van alleen de niet-gedefinieerde parameters"},
        {"general", "wizard_legend_r_redefine_params_all", "(R) Parameters voor alle componenten opnieuw aangeven"},
        {"general", "wizard_legend_r_redefine_params_one", "(R) De waarden die ik net heb ingevoerd opnieuw opgeven"},
        {"general", "wizard_prompt_action", "Selecteer een bewerking"},
        {"general", "wizard_prompt_action_retry", "Geef een van de karakters op uit het overzicht hierboven"},
        {"general", "wizard_prompt_action_or_number", "Selecteer een bewerking of een getal"},
        {"general", "wizard_prompt_action_or_number_retry",
         "Geef een getal of karakter op voor een bewerking uit het overzicht hierboven"},
        {"general", "wizard_prompt_number", "Selecteer een getal"},
        {"general", "wizard_prompt_number_retry",
         "Geef een getal op uit de lijst hierboven om een onderdeel te selecteren"},
        {"general", "components_page_bottom_toggle_components",
         "Geef een getal op om het betreffende component in- of uit te schakelen."},
        {"general", "components_page_bottom_toggle_groups",
         "Geef een getal op om het betreffende component in- of uit te schakelen of om de groep te bekijken "
         "(gemarkeerd met <+>)."},
        {"general", "releases_page_hdr", "Selecteer de producten die u wilt installeren en hun versie"},
        {"general", "insttypes_page_hdr", "Selecteer het installatietype"},
        {"general", "insttypes_page_hdr1", "Selecteer het installatietype voor %s"},
        {"general", "components_page_hdr", "Hoofdlijst van componenten"},
        {"general", "options_page_hdr", "Specificatie van parametercomponenten"},
        {"general", "packages_page_hdr", "Bezig uw systeem voor te bereiden voor productinstallatie"},
        {"general", "diskspace_page_hdr", "Bezig met vaststellen van de hoeveelheid vrije schijfruimte"},
        {"general", "settings_page_hdr", "Geavanceerde instellingen"},
        {"general", "error_supp_contacts",
         "U kunt op de volgende manieren contact opnemen met onze technische ondersteuning:\n\n"},
        {"general", "error_supp_contacts_form", "- Dien een verzoek in via een online formulier op\n    %s\n\n"},
        {"general", "error_supp_contacts_email", "- Een e-mail sturen naar \n    %s\n\n"},
        {"general", "error_supp_contacts_phone", "- Bel\n    %s\n\n"},
        {"general", "err_pkg_downgrade",
         "Kan het pakket '%s' niet downgraden naar versie %s:\n  versie %s is momenteel geïnstalleerd."},
        {"general", "goto_webinterface_url", "\nDe webinterface is nu opgestart.\n  Ga met uw browser naar %s.\n\n"},
        {"general", "options_page_body5", "\nComponent '%s': alle vereiste parameters zijn opgegeven.\n"},
        {"general", "added_comps_by_deps",
         "De volgende componenten zullen worden geïnstalleerd omdat ze noodzakelijk zijn voor de componenten die u "
         "hebt geselecteerd:"},
        {"general", "checking_comps_status", "Bezig met detectie van geïnstalleerde productcomponenten."},
        {"general", "error_supp_maybe",
         "Los eerst dit probleem op en probeer vervolgens opnieuw om de pakketten te installeren.\nAls u het probleem "
         "niet zelf kunt oplossen, neem dan contact op met de technische ondersteuning van het product voor "
         "assistentie."},
        {"general", "not_canceled_yet", "Kan het achtergrondproces niet stoppen: de taak wordt uitgevoerd."},
        {"general", "major_updates_skipped",
         "Beschikbare updates zijn niet geïnstalleerd omdat het grote updates betreft; \nbatchverwerking van zulke "
         "updates is niet toegestaan volgens de momenteel \ntoegepaste optie --disable-major-updates.\n"},
        {"web", "web_ac_cancel_confirm",
         "Het toevoegen of verwijderen van componenten is niet voltooid.\\nToch annuleren?"},
        {"web", "web_uc_cancel_confirm", "Het bijwerken van componenten is niet voltooid.\\nToch annuleren?"},
        {"web", "web_iup_cancel_confirm", "Installatie van product is niet afgerond.\\nWilt u toch annuleren?"},
        {"web", "web_caption", "Velmo Installer"},
        {"web", "web_intro1", "Velmo installeren en bijwerken met"},
        {"web", "web_intro2", "Velmo Installer"},
        {"web", "web_setwright_using", "Met gebruik van Velmo Installer gaat u akkoord met de"},
        {"web", "web_terms_conditions", "Regels en voorwaarden"},
        {"web", "web_try_reconnect", "Probeer opnieuw verbinding te maken"},
        {"web", "web_warn_server_or", ", of"},
        {"web", "web_check_settings", "controleer de instellingen van de update-server"},
        {"web", "web_warn_server_end", "."},
        {"web", "web_selfupgrade_autorefresh1",
         "Deze pagina zal over enige tijd automatisch worden vernieuwd.<br>Als u tegen problemen aanloopt, volg dan "
         "deze "},
        {"web", "web_selfupgrade_autorefresh2", "link"},
        {"web", "web_selfupgrade_autorefresh3", "."},
        {"web", "web_components_group_hint_selected", "(#{selected} van #{total} geselecteerd)"},
        {"web", "web_components_to_be_installed", "Installeren"},
        {"web", "web_components_to_be_removed", "Verwijderen"},
        {"web", "web_works_better", " werkt beter met "},
        {"web", "web_instead_of", "U hebt geselecteerd: "},
        {"web", "web_install_product_legend1", "Status van componenten: "},
        {"web", "web_required_preferences", " - vereiste velden"},
        {"web", "web_local_path", "Absoluut zoekpad naar het bestand .inf3 "},
        {"web", "web_mirror_url", "URL naar de map met .inf3-bestand "},
        {"web", "web_enable_source_edit_hint",
         "Schakel deze in door de optie SOURCE te verwijderen uit het configuratiebestand van de Velmo Installer."},
        {"web", "web_product_source", "Bron van Velmo and updates"},
        {"web", "web_progress_inactivity",
         "Opmerking: Velmo Installer wordt automatisch afgesloten na 30 minuten van inactiviteit.In dat geval moet u "
         "Quorvatel Installer opnieuw opstarten om ermee te kunnen blijven werken."},
        {"web", "web_products_allready_installed",
         "U beschikt al over de laatste productversie.\nDe installatie zal niet worden vervolgd."},
        {"web", "web_selfupgrade_prepare", "Nieuwe versie van Velmo Installer downloaden…"},
        {"web", "web_prodversion_details", "Details"},
        {"web", "web_continue", "Verder"},
        {"web", "web_bestwith_outtro",
         "Selecteer andere productversies of klik Doorgaan om door te gaan met de geselecteerde productversies."},
        {"web", "web_bad_fields_values", "Sommige velden bevatten ongeldige waarden. Geef alleen geldige waarden op."},
        {"errors", "err_opt_parse_add",
         "Run Velmo Installer with the 'help %s -v' options for details on the options available with this command."},
        {"errors", "err_unkn_option",
         "Er is een onbekende optie opgegeven. Run Velmo Installer with the --help-options option to see options "
         "available in the option-based interface you are using."},
        {"errors", "err_lock_get", "Kan het bestand &lt;file name&gt; niet vergrendelen vanwege een systeemfout."},
        {"errors", "err_no_debpartver", "Er is een interne fout opgetreden in DebVersion, regel &lt;line number&gt;"},
        {"errors", "err_repodata_badcond",
         "Fout in repodata-opslag '%s': Onbekende voorwaarde '%s' in omschrijving van afhankelijkheidsrelatie "
         "(dependency)."},
        {"errors", "err_repodata_depname",
         "Fout in repodata-opslag '%s'.\nNaam van afhankelijkheidsrelatie (dependency) ontbreekt."},
        {"errors", "err_custom_installation_in_non_interactive_mode",
         "--installation-type Aangepast is niet toegestaan in de niet-interactieve modus. Om een aangepaste "
         "installatie uit te voeren gebruikt u de optie --install-component."},
        {"errors", "err_not_url", "Geef een URL op in de notatie protocol://zoekpad"},
        {"errors", "err_prep_actions_failed",
         "Er is een fout opgetreden tijdens het uitvoeren van de PREP-bewerkingen van de installatie (zie logbestand "
         "voor details)."},
        {"errors", "err_bool_val",
         "Er is een onjuiste waarde '%s' opgegeven voor de parameter '%s'.\nU kunt alleen 'yes' of 'no'-waarden "
         "gebruiken voor deze parameter."},
        {"errors", "err_bad_src_nargs", "U moet of drie, of vijf parameters opgeven."},
        {"errors", "err_src_priority",
         "Een aanvullende bron is op onjuiste wijze gespecificeerd met de optie --add-source:\nu moet de prioriteit "
         "opgegeven met een waarde tussen de 1 en 999."},
        {"errors", "err_dpkg_arch_register",
         "Kan architectuur %s niet toevoegen. Voer handmatig de opdracht `/usr/bin/dpkg --add-architecture %s` uit en "
         "start de installatie of upgrade opnieuw."},
        {"errors", "err_exec_dpkg_arch_register",
         "Kan de volgende opdracht niet uitvoeren: `/usr/bin/dpkg --add-architecture %s`"},
        {"errors", "err_user_lost", "U hebt uw sessie zojuist afgesloten door op Ctrl + D te drukken."},
        {"errors", "err_unkn_arg",
         "Parseerfout opdrachtregel: er mogen na de opties geen argumenten meer worden opgegeven.\nDe volgende "
         "argumenten zijn gevonden na de laatste optie:\n"},
        {"errors", "err_no_space2",
         "Bestand kan niet worden gedownload, waarschijnlijk vanwege onvoldoende schijfruimte.\n"},
        {"errors", "err_rc_param", "Onbekende parameter in het rc-bestand: "},
        {"errors", "err_rc_syntax", "Syntaxfout in het configuratiebestand van Velmo Installer:"},
        {"errors", "err_self_upgrade_failed", "Kan de juiste versie van Velmo Installer niet verkrijgen: "},
        {"errors", "err_stopped_by_user", "De installatie is afgebroken op verzoek van een gebruiker. "},
        {"errors", "err_examine_stopped",
         "\n Los alle problemen op die zijn gevonden en voer Velmo Installer opnieuw uit."},
        {"errors", "err_cmd_upgrade_no_smth",
         "De opdracht 'upgrade' vereist dat de release expliciet wordt opgegeven. "},
        {"errors", "err_opt_selector_ambigous", "Selector '%s' is dubbelzinnig. "},
        {"errors", "err_opt_selector_no_match",
         "Selector '%s' komt niet overeen met enig productkenmerk, releasekenmerk, releaseniveau of releaseversie. "},
        {"errors", "err_opt_selector_multiple_prod_ids", "Kan niet meerdere producten tegelijk selecteren: %s. "},
        {"errors", "err_opt_selector_multiple_rel_ids", "Kan niet meerdere releasekenmerken tegelijk selecteren: %s. "},
        {"errors", "err_opt_selector_multiple_versions", "Kan niet meerdere versies tegelijk selecteren: %s. "},
        {"errors", "err_opt_selector_rel_id_and_version",
         "Kan releasekenmerk '%s' en versie '%s' niet tegelijkertijd selecteren. "},
        {"errors", "err_opt_selector_use_list",
         "Gebruik de opdracht 'list' of 'list-all' voor een overzicht van bekende items."},
        {"errors", "err_opt_selector_only_one", "Specificeer slechts een van hen op de opdrachtregel."},
        {"errors", "err_installation_stopped", "Installatie zal niet doorgaan"},
        {"errors", "err_installation_stopped_apt_error",
         "De opdracht apg-get is mislukt en geeft het volgende bericht:"},
        {"errors", "err_not_root", "Velmo Installer moet worden uitgevoerd met root-rechten."},
        {"errors", "err_fileread1", "Kan het bestand %s niet openen: %s."},
        {"errors", "err_no_product_id", "Er is geen product met kenmerk '%s' aanwezig op de installatiebron."},
        {"errors", "err_comp_notavail", "Het component %s is niet beschikbaar."},
        {"errors", "err_rel_notfound",
         "De release-versie die u hebt opgegeven is niet op de server aanwezig.\nOm te weten welke releaseversies "
         "beschikbaar zijn voert u het hulpprogramma Velmo Installer uit met de optie --show-releases of de opdracht "
         "'list'."},
        // Rows given in running text, in pieces, or shared by two keys.
        {"general", "error_rep_none", ""},
        {"general", "question_continue", "Wilt u doorgaan?"},
        {"general", "message_press_enter", "(druk op Enter om verder gaan)"},
        {"general", "press_enter_to_exit", "Druk op ENTER om te verlaten..."},
        {"general", "pkg_select_depend", "    \"%s\" van \"%s\""},
        {"general", "hello_page_hdr",
         "De Velmo installatie- en upgrade-wizard zal u door het proces van\ninstallatie of upgrade leiden."},
        {"general", "question_show_settings",
         "Dit kan worden veroorzaakt door een probleem met de installatiebron, uw verbinding of de instellingen van "
         "het installatieprogramma.\nHet installatieprogramma zal worden afgesloten vanwege een niet-herstelbare "
         "fout.\nWilt u de huidige instellingen van het installatieprogramma zien en leren hoe u deze kunt wijzigen?"},
        {"general", "hello_page_body",
         "------ BELANGRIJK ------\n\n"
         "* Een nieuwe installatie van een of meer producten moet worden uitgevoerd op een schone server.\n\n"
         "* Zorg voor een reservekopie van uw gegevens voordat u een upgrade van Velmo uitvoert.\n\n"
         "* Door gebruik te maken van deze wizard gaat u akkoord met de voorwaarden \n zoals beschreven op "
         "https://www.quorvatel.com/legal/velmo/ en die van de \n Velmo End User License Agreement.\n"},
        {"general", "settings_page_body",
         "These settings (location of product distribution packages, storage for\n"
         "downloaded files, proxy settings, download settings) can be specified either\n"
         "via command line arguments or configuration file.\n\n"
         " Opdrachtregel              | Configuratiebestand         | Samenvatting\n"
         " ---------------------------+----------------------------+---------------------\n"
         " --source <URL of zoekpad>     | SOURCE = <URL of zoekpad>     | installatiebron\n"
         " --target <map>             | TARGET = <map>             | map voor downloads\n"
         " --proxy-host <host>        | PROXY_HOST = <host>        | domein of IP van proxy\n"
         " --proxy-port <poort>        | PROXY_PORT = <poort>        | poortnummer van proxy\n"
         " --proxy-user <gebruiker>        | PROXY_USER = <gebruiker>        | proxy-gebruiker\n"
         " --proxy-password <ww>    | PROXY_PASSWORD = <ww>    | wachtwoord van proxy-gebruiker\n"
         " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max aantal download-pogingen\n\n"
         "Om deze instellingen te wijzigen moet u het installatieprogramma afsluiten en opnieuw opstarten\n"
         "met de nieuwe instellingen. Voor details over de opdrachtregel-opties voert u het \n"
         "installatieprogramma uit met de optie '--help-options'.\n"},
        {"general", "usage_cmd_prefix", "Gebruiker: installer "},
        {"general", "usage_header",
         "Gebruik: installer [OPTIES]\n\nVoer Velmo Installer zonder opties uit om deze als interactieve wizard te "
         "starten.\n\n"},
        {"general", "usage_console",
         " Opties gebruikersscherm interactieve console:\n   --no-clear       Scherm niet wissen bij schakelen "
         "tussen\n                 pagina's van de wizard.\n\n"},
        {"general", "usage_help",
         " Opties om informatie over Velmo Installer te verkrijgen:\n   --version        Toont de versie van Velmo "
         "Installer.\n\n    --usage,\n   --help,\n   --help-options     Toont deze help-pagina.\n\n"},
        {"general", "usage_selector",
         "Elke SELECTOR is een van de volgende:\n productkenmerk,     b.v. '%1%'\n releaseniveau,   b.v. 'stable' "
         "of 'all' voor geen niveau-filter\n releaseversie, b.v. '%2%'\n releasekenmerk,     b.v. '%3%'\n\n"
         "Gebruik de opdracht 'list' om te controleren welke selectoren geldig zijn.\n"},
        {"web", "web_install_cancel_confirm", "Installatie van product is niet afgerond.\\nWilt u toch annuleren?"},
        {"web", "web_copyright", "2017 Velmo International GmbH."},
        {"web", "web_releases_no_avail",
         "Er zijn geen producten voor uw besturingssysteem<br>( %s ) beschikbaar<br> vanaf de geselecteerde "
         "bron.<br><br>U kunt proberen om een <a href=\"preferences.html\">andere bron</a> te gebruiken.<br>"},
        {"errors", "err_rc_line",
         "'%s'\nAlle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
        {"errors", "err_rc_eqsign",
         "'%s' .\nHet isgelijkteken (=) ontbreekt.\n"
         "Alle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
        {"errors", "err_rc_value",
         "'%s' - waarde van parameter ontbreekt.\n"
         "Alle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
        {"errors", "err_downgrade",
         "Er is een latere versie van het pakket %s in uw systeem geïnstalleerd.\n"
         "De installatie zal worden afgebroken.\n"
         " \n"
         "Het lijkt er op dat u de laatste pakketten hebt geïnstalleerd vanaf de site van de \n"
         "leverancier van uw besturingssysteem. Om de productpakketten te kunnen installeren moet u \n"
         "Velmo Installer verwijzen naar de pakketopslag van de leverancier. Daartoe maakt u een tekstbestand \n"
         "aan met de naam .setwrightrc in de map /root/ van de server, waarbij u \n"
         "de volgende regel in het bestand opneemt:\n"
         " \n"
         "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
         " \n"
         "waarbij u <type> vervangt door de \"repomd\"-waarde, <priority> door een getal tussen de\n"
         "1 en 999 (999 is de hoogste prioriteit) en <url> door de URL voor updates van uw leverancier. \n"
         " De waarden <username> en <wachtwoord> zijn alleen nodig \n"
         "wanneer de site van uw leverancier deze vereist. Sla het bestand op en sluit de teksteditor af. "
         "Voer vervolgens Velmo Installer opnieuw uit."},
        {"errors", "err_ssl_strong_recomended",
         "Waarschuwing: Het is aan te raden om de verbinding met de webgebaseerde\n"
         "installatiewizard te laten verlopen over een beveiligde verbinding. Zo voorkomt\n"
         "u dat uw beheerderwachtwoord wordt onderschept. Om dit te doen, geeft u de\n"
         "volgende opdracht: bestandsnaam_van_installer --web-interface --ssl-cert\n"
         "/root/mijn_server_cert.pem, waarbij /root/mijn_server_cert.pem staat voor het zoekpad \n"
         "naar het SSL-certificaat dat u wilt gebruiken voor het beveiligen van verbindingen \n"
         "met Velmo. Dit kan ofwel een geldig SSL-certificaat zijn dat u bij een certificaatautoriteit\n"
         "hebt aangeschaft, of het kan een zelfgetekend SSL-certificaat zijn.\n"
         "Als u de veiligheidsrisico's begrijpt, maar u wilt uw verbinding niet beveiligen\n"
         "geef dan de volgende opdracht: bestandsnaam_van_installer --web-interface --without-ssl.\n"},
    };
}
