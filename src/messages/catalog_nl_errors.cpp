/*
 * Supplies the Dutch wording of the error and parameter-check messages as one constant table of
 * key and text pairs. The table is private to this translation unit, and two functions give access
 * to it: one hands out a read-only view of the rows, the other passes the same rows to the shared
 * fill routine together with a catalog owned by the caller. Both read the same array, so a changed
 * row shows up in the view and in later fills alike. Nothing here formats a message; placeholders
 * stay in the texts as plain characters.
 */
#include <span>

#include "messages/CatalogTables.h"
#include "messages/Messages.h"

// Dutch texts of the error catalog, in fill order.
namespace {
// Each row pairs a lookup key with its text, so a key must keep its exact spelling, even an odd
// one. Placeholders are part of the text: plain %s marks have no numbers, so their order carries
// meaning. In err_no_diskspace the first is the directory and the second the megabytes to free;
// swapping them would swap the values. Numbered marks such as %1% can repeat, as in
// err_opt_setting_required. Adjacent literals join with nothing between them, so a split sentence
// needs its own space: "(Regexp:match(), " followed by "regel 31)." Trailing spaces and newlines
// also belong to the text.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Onjuist opgemaakte door komma's gescheiden lijst.\n"
     "Als u waarden opgeeft die spaties bevatten,\n"
     "zet dan elke waarde tussen\n"
     "dubbele aanhalingstekens."},
    {"err_bad_component", "De omschrijving van het component is onjuist."},
    {"err_no_debpartver", "Er is een interne fout opgetreden in DebVersion, regel &lt;line number&gt;"},
    {"err_exec_pipefail", "Kan geen pipe maken voor een externe opdracht."},
    {"err_exec_forkfail", "Kan geen proces starten voor een externe opdracht."},
    {"err_exec_systemfail", "Kan de opdrachtshell /bin/sh niet uitvoeren."},
    {"err_exec_execfail", "Kan een externe opdracht niet uitvoeren."},
    {"err_exec_pipenoblock", "Kan een pipe van een externe opdracht niet omschakelen naar de non-blocking modus."},
    {"err_exec_pipenoread", "Kan de uitvoer van een externe opdracht niet lezen."},
    {"err_exec_signal", "Een externe opdracht is beëindigd door een signaal."},
    {"err_exec_cmd_not_found", "Kan de externe opdracht %s niet uitvoeren: opdracht niet gevonden"},
    {"err_empty_output", "Geen gegevens ontvangen van het hulpprogramma %s."},
    // Installer lock.
    {"err_lock_get", "Kan het bestand &lt;file name&gt; niet vergrendelen vanwege een systeemfout."},
    {"err_lock_locked", "Velmo Installer is al actief."},
    {"err_lock_file", "Kan het bestand %s niet vergrendelen vanwege een systeemfout: %s"},
    {"err_lock_shutdown", "Kan de vergrendeling van het bestand %s niet opheffen"},
    {"err_bad_semnum", "Er is een fout opgetreden bij  de poging een bestand te vergrendelen. Fout in Lock, regel .."},
    {"err_lock_failed", "Kan het bestand %s niet vergrendelen: %s"},
    {"err_unlock_failed", "Kan de vergrendeling van het bestand %s niet opheffen: %s"},
    {"err_lock_test", "Kan niet controleren of het bestand %s is vergrendeld: %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Ongeldige notatie van een getal."},
    {"err_vendor_define", "Kan de leverancier van uw besturingssysteem niet vaststellen."},
    {"err_opsys_define", "Kan uw besturingssysteem niet vaststellen."},
    {"err_define_osversion", "Kan de versie van uw besturingssysteem niet ophalen uit het bestand %s"},
    {"err_define_os_unameversion",
     "Kan de versie van uw besturingssysteem niet ophalen uit de uitvoer van het hulpprogramma uname."},
    {"err_define_osarch", "Kan de architectuur van uw besturingssysteem niet ophalen."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Er is een fout in het configuratiebestand van Velmo Installer."},
    {"err_basepkg_noread", "Interne fout: de methode readInfo() wordt niet ondersteund door de klasse Package"},
    {"err_cache_pkgvers", "Het versienummer ontbreekt in de omschrijving van het pakket."},
    {"err_cache_semicolon",
     "Onjuist opgemaakte regel in de omschrijving van het pakket: het tweede karakter is geen dubbele punt."},
    {"err_cache_shortline",
     "Onjuist opgemaakte omschrijving van het pakket:\n"
     "een van de regels is te kort voor een omschrijving."},
    {"err_cache_multitag", "Dubbele regels in de omschrijving van het pakket."},
    {"err_cache_descend", "Onjuist opgemaakte omschrijving van het pakket."},
    {"err_cache_unexpend", "Het bestand is onvolledig"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum",
     "Kan de MD5-som van het nieuwe programmabestand van Velmo Installer niet downloaden."},
    {"err_selfupg_avail_ver_too_low",
     "De gedownloade versie %s is niet geschikt voor de installatie van het product dat u hebt geselecteerd."},
    {"err_unable_to_satisfy_version",
     "De vereiste versie '%s' is niet gevonden op de server.\n"
     "Dit kan het gevolg zijn van een configuratiefout op de installatiebron."},
    {"err_self_upgrade_failed", "Kan de juiste versie van Velmo Installer niet verkrijgen: "},
    // Package dependencies.
    {"err_deps_nochance",
     "Kan de geselecteerde componenten niet installeren vanwege problemen met de afhankelijkheden van pakketten."},
    {"err_bad_deps",
     "Kan de geselecteerde componenten niet installeren vanwege problemen met afhankelijkheden van pakketten."},
    {"err_deps_badpkg", "Kan niet doorgaan met de installatie totdat het pakket %s van het systeem is verwijderd."},
    {"err_deps_resolve_build", "Kan het pakket \"%s\" niet installeren."},
    {"err_deps_install_build",
     "De afhankelijkheid voor \"%s\" die is vereist\n"
     "door het pakket \"%s\" kan niet worden opgelost."},
    // Options files of ports.
    {"err_get_port_version",
     "Kan de versie van de poort niet ophalen uit de map %s.\n"
     "De map is niet gevonden."},
    {"err_port_makefile", "Makefile is niet gevonden in de poort %s"},
    {"err_pkg_readinfo", "Kan geen omschrijving lezen voor de poort %s: onverwacht einde van de uitvoer."},
    {"err_open_port_makefile", "Kan %s niet openen"},
    {"err_port_mk_options", "Kan het optiebestand voor de poort %s niet schrijven:"},
    {"err_port_mk_options_file", "Kan het optiebestand %s niet maken"},
    {"err_port_bad_option", "Onverwachte waarde van een optie: %s"},
    {"err_options_write", "Er is een fout opgetreden bij het schrijven naar het optiebestand %s"},
    // Regular expressions.
    {"err_bad_regexp", "Kan de regular expression '%s' niet compileren: %s"},
    {"err_bad_match_arg",
     "Interne fout in Installer: het argument NULL is opgegeven in plaats van een tekenreeks (Regexp:match(), "
     "regel 31)."},
    {"err_regexp_nomem", "Onvoldoende geheugen om een regular expression te vergelijken."},
    {"err_bad_subexpr",
     "Interne fout in Installer: de regular expression is gecompileerd zonder submatches "
     "(Regexp::getNumSubexpr(), regel 45)."},
    {"err_bad_subexpr2",
     "Interne fout in Installer: de regular expression is gecompileerd zonder submatches "
     "(Regexp::matchSub(), regel 52)."},
    {"err_regexp_nomem2", "Onvoldoende geheugen om een regular expression met submatches te vergelijken."},
    {"err_bad_submatch",
     "De functie getMatch is mislukt: deze accepteert alleen regular expressions die met submatches zijn "
     "gecompileerd."},
    {"err_badmatch",
     "Interne fout in Installer: er is geen geslaagde vergelijking om een submatch uit te halen "
     "(Regexp::getMatch(), regel 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "Kan de configuratie van de RPM-bibliotheek niet lezen."},
    {"err_deb_info_brief",
     "Kan de informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen:\n"
     "Kan de uitvoer van het hulpprogramma dpkg-query niet lezen."},
    {"err_deb_info_apt_cache", "Kan de informatie over het pakket %s niet ophalen uit de apt-opslag."},
    {"err_pkg_info_brief", "Kan de informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen."},
    {"err_rpm_info_brief",
     "Kan de informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen:\n"
     "Kan de uitvoer van het hulpprogramma rpm niet lezen."},
    {"err_rpm_info_full",
     "Kan de gedetailleerde informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen:"},
    {"err_rpm_info_full_read",
     "Kan de gedetailleerde informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen:\n"
     "Kan de uitvoer van het hulpprogramma rpm niet openen."},
    {"err_rpm_info_full_read_done",
     "Kan de gedetailleerde informatie over de pakketten die in het systeem zijn geïnstalleerd niet ophalen:\n"
     "Kan de uitvoer van het hulpprogramma rpm niet lezen."},
    {"err_msi_info_brief", "Kan de informatie over de geïnstalleerde Windows Installer-pakketten niet ophalen."},
    // Separators, versions and component states.
    {"err_spsepval",
     "Er is een syntaxfout in de regel '%s':\n"
     "u moet de waarden scheiden met spaties."},
    {"err_empty_version", "Geen versie opgegeven. Fout in Version, regel 91."},
    {"err_unkn_comp_status",
     "Interne fout in ComponentsReporter, regel 112: onbekende installatiestatus van een component."},
    // Ports collection.
    {"err_pupgr_no_port", "Het hulpprogramma portupgrade is niet gevonden in de poortencollectie."},
    {"err_no_portbal", "Kan het bestand %s niet vinden."},
    {"err_empty_portbal", "Het bestand %s is leeg."},
    {"err_bad_ports_url",
     "Onjuiste URL van het archief met poorten.\n"
     "Geef een URL op zoals \"ftp://ftp.nl.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Kan geen tijdelijke map maken voor de poortencollectie."},
    {"err_unpack_ports", "Kan het archiefbestand met poorten %s niet uitpakken:"},
    {"err_unpack_noports", "Het archiefbestand met poorten %s bevat de map 'ports' niet."},
    {"err_ports_makefile", "Kan het bestand %s/Makefile niet vinden in het uitgepakte archief met poorten."},
    {"err_cvsup_create", "Kan het configuratiebestand %s van cvsup niet maken vanuit het sjabloon %s:"},
    {"err_backup_mkconf", "Kan geen reservekopie maken van het bestand /etc/make.conf."},
    {"err_mkconf_tune", "Kan het bestand /etc/make.conf niet bijwerken."},
    {"err_mkconf_tmpl_inst", "Kan het sjabloon make.conf niet installeren in %s"},
    {"err_sysrelease", "Kan de release van uw besturingssysteem niet ophalen."},
    {"err_sysrelease2",
     "Kan de release van uw besturingssysteem niet herkennen in de uitvoer van het hulpprogramma uname."},
    {"err_sysarch", "Kan de architectuur van uw systeem niet ophalen."},
    {"err_pktools_tmpl",
     "Kan het configuratiebestand van pkgtools niet maken:\n"
     "Kan het sjabloon %s niet openen."},
    {"err_pkgtools_wrt",
     "Kan het configuratiebestand van pkgtools niet maken:\n"
     "Kan niet naar het bestand %s schrijven."},
    {"err_pkg_tools_mlt",
     "Kan het configuratiebestand van pkgtools niet maken:\n"
     "Het sjabloon %s bevat meerdere vervangingen."},
    {"err_pktools_nosubst",
     "Kan het configuratiebestand van pkgtools niet maken:\n"
     "Het sjabloon %s bevat geen vervangingen."},
    {"err_pim_install", "Kan het bestand velmo.install.mk niet kopiëren naar de doelmap %s."},
    {"err_cvsuping", "Er is een fout opgetreden bij het bijwerken van de poortencollectie met cvsup."},
    {"err_make_idx", "Kan de index van de poortencollectie niet maken."},
    {"err_portopt_get", "Kan de standaardwaarden van de opties van de poort %s niet ophalen"},
    {"err_port_idx", "Kan de index van de poortencollectie niet lezen."},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "Syntaxfout in het bestand %s:\n"
     "%s"},
    {"err_inf3_root", "Er is geen XML-hoofdelement gevonden in het bestand %s"},
    {"err_inf3_nonprod",
     "Syntaxfout in het bestand %s:\n"
     "het hoofdelement heeft een onjuiste naam."},
    {"err_inf3_noid", "Het attribuut 'id' van het hoofdelement is niet gevonden in het bestand %s"},
    {"err_prod_keypkg", "De lijst met sleutelpakketten van het product is niet gevonden in het bestand %s"},
    {"err_inf3_norel", "Er is geen lijst met releaseversies van het product in het bestand %s"},
    {"err_inf3_relid", "Het attribuut 'id' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_relname", "Het attribuut 'name' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_relver", "Het attribuut 'version' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_upgalw",
     "Het attribuut 'upgrade_allowed_from' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_vndr", "Het attribuut 'os_vendor' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osname", "Het attribuut 'os_name' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osver", "Het attribuut 'os_version' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osarch", "Het attribuut 'os_arch' van de build is niet gevonden in het bestand %s bij %s"},
    {"err_inf3_bcfg", "Het attribuut 'config' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_missing_attr", "Het attribuut %s is niet gevonden."},
    {"err_inf_fname", "Het attribuut 'config' van de build is leeg."},
    {"err_config_parse",
     "Syntaxfout in het bestand %s:\n"
     "%s"},
    {"err_binf3_build", "Het hoofdelement heeft een onjuiste naam in het bestand %s"},
    {"err_ports_file", "De lijst met archieven van poorten is niet gevonden in het bestand %s"},
    {"err_binf3_comps", "De lijst met componenten van het product is niet gevonden in het bestand %s"},
    {"err_binf3_compkey", "De lijst met sleutelpakketten van het component %s is leeg."},
    {"err_binf3_nocomps2", "De lijst met componenten van het product is leeg."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "Het component %s is al geïnstalleerd."},
    {"err_comp_uninstall_not_supported", "Het component %s kan niet worden verwijderd."},
    {"err_comp_notavail", "Het component %s is niet beschikbaar."},
    {"err_comp_required",
     "Kan het component %s niet uitsluiten:\n"
     "het is een vereist component."},
    {"err_comprem_required",
     "Kan het component %s niet verwijderen:\n"
     "het is een vereist component."},
    {"err_no_comps_selected", "Er zijn geen componenten geselecteerd voor installatie."},
    {"err_no_inst_types",
     "Een installatietype kan alleen worden gekozen voor een product dat nog niet is geïnstalleerd."},
    {"err_no_diskspace", "Er is niet genoeg vrije schijfruimte in de map %s. U moet %s megabytes vrijmaken."},
    {"err_misheaders",
     "De configuratiebestanden %s en %s van Velmo Installer bevatten lijsten met pakketten die niet overeenkomen."},
    {"err_mispkg", "Het pakket %s is in geen enkele pakketopslag gevonden en kan daarom niet worden geïnstalleerd."},
    {"err_incompatible_products", "De producten '%s' en '%s' kunnen niet op dezelfde server worden geïnstalleerd."},
    {"err_build_incomp", "De versie van de build die u probeerde te installeren past niet bij uw besturingssysteem."},
    // Downloads and package-source lists.
    {"err_curl_init", "Kan de bibliotheek 'curl' niet initialiseren."},
    {"err_library_missing", "De bibliotheek %1% kan niet worden geladen. Installeer het pakket dat haar levert (%2% op Debian en Ubuntu) en start het installatieprogramma opnieuw."},
    {"err_srcs_empty",
     "Kan geen pakketten ophalen omdat u niet hebt opgegeven waarvandaan de pakketten moeten worden gedownload."},
    {"err_source_unreadable",
     "Kan de installatiebron %s niet lezen. Geef de bron op met --source <URL of map met products.inf3>."},
    {"err_curl_setup", "Kan de bibliotheek 'curl' niet instellen voor het downloaden van het pakket."},
    {"err_pkg_dwnld",
     "Kan het bestand %s niet downloaden:\n"
     "%s"},
    {"err_srclist_restore", "Kan het bestand %s niet herstellen uit een reservekopie:"},
    {"err_srclist_backup", "Kan geen reservekopie maken van het bestand %s:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "Kan de volgende opdracht niet uitvoeren: `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Kan architectuur %s niet toevoegen. Voer handmatig de opdracht `/usr/bin/dpkg --add-architecture %s` uit en "
     "start de installatie of upgrade opnieuw."},
    {"err_aptget_update_exec", "Kan de lijsten met pakketten niet bijwerken met het hulpprogramma apt-get."},
    {"err_misfile", "Het bestand %s is niet gevonden."},
    {"err_mk5check",
     "De MD5-checksum van het bestand %s komt niet overeen met de waarde die in het configuratiebestand is "
     "opgegeven."},
    {"err_no_apt", "Het hulpprogramma 'apt' is niet gevonden in het systeem."},
    {"err_debinstall", "Er is een fout opgetreden bij de poging pakketten te installeren."},
    {"err_deb_inst_exec", "Kan een opdracht voor de installatie van pakketten niet uitvoeren."},
    {"err_deb_options", "Kan de standaardopties voor de installatie niet doorgeven aan de pakketten."},
    {"err_debconf_exec", "Kan het hulpprogramma debconf-set-selections niet uitvoeren."},
    {"err_rmhold", "Kan het pakket %s niet verwijderen omdat u het systeem hebt opgedragen dit niet te doen."},
    // Fifteen lines; the rc-file line stays as it is typed.
    {"err_downgrade",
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
     "wanneer de site van uw leverancier deze vereist. Sla het bestand op en sluit de teksteditor af. Voer "
     "vervolgens Velmo Installer opnieuw uit."},
    {"err_hold_replace", "Kan het pakket %s niet vervangen omdat u het systeem hebt opgedragen dit niet te doen."},
    {"err_kernel_depsproblem", "Kan het kernelpakket niet installeren."},
    {"err_inst_rpms_cmd", "Er is een fout opgetreden tijdens de installatie van de RPM-pakketten."},
    {"err_inst_rpms_cmd_exec", "Kan de opdracht voor de installatie van de RPM-pakketten niet uitvoeren."},
    {"err_inst_msh", "Er is een fout opgetreden tijdens de installatie van de Windows Installer-pakketten."},
    {"err_inst_shpkg", "Er is een fout opgetreden tijdens de installatie van het pakket %s."},
    {"err_exec_shpkg", "Kan het installatiescript van een pakket niet uitvoeren."},
    {"err_unkn_pkgtype", "Interne fout in Installer, regel 251: onbekend type pakket."},
    {"err_rpmtrans_pipe",
     "Kan een RPM-transactie niet uitvoeren.\n"
     "Kan geen pipe maken: %s"},
    {"err_rpmtrans_fork",
     "Kan een RPM-transactie niet uitvoeren.\n"
     "Kan geen fork uitvoeren: %s"},
    {"err_rpmtrans_noblock",
     "Kan een RPM-transactie niet uitvoeren.\n"
     "Kan een pipe niet omschakelen naar de non-blocking modus:\n"
     "%s"},
    {"err_rpmtrans_read",
     "Kan een RPM-transactie niet uitvoeren.\n"
     "Kan de uitvoer van het transactieproces niet lezen."},
    {"err_rpmtrans_sig",
     "Kan een RPM-transactie niet uitvoeren.\n"
     "Het transactieproces is beëindigd door een signaal."},
    {"err_rpmtrans_failed", "De RPM-transactie is mislukt."},
    {"err_prep_group",
     "Kan de gevraagde pakketten niet installeren omdat er problemen zijn met de afhankelijkheden van pakketten."},
    {"err_port_inst", "Er zijn fouten opgetreden tijdens de installatie van een pakket uit de poort %s."},
    {"err_port_inst_exec", "Kan de opdracht voor de installatie van een pakket uit de poort %s niet uitvoeren."},
    {"err_unkn_pkgsys", "Interne fout in main, regel 144: onbekend pakketsysteem."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "U hebt een extra bron op onjuiste wijze opgegeven."},
    {"err_date_get", "Kan de huidige datum niet ophalen."},
    {"err_undef_wmode", "Interne fout in main, regel 348: onbekende operatiemodus."},
    // Release and product selection.
    {"err_rel_notfound",
     "De release-versie die u hebt opgegeven is niet op de server aanwezig.\n"
     "Om te weten welke releaseversies beschikbaar zijn voert u het hulpprogramma Velmo Installer uit met de optie "
     "--show-releases of de opdracht 'list'."},
    {"err_rel_notsuit",
     "De releaseversie die u hebt geselecteerd is niet geschikt voor de producten die op uw server zijn "
     "geïnstalleerd."},
    {"err_rel_notsupp", "De releaseversie die u hebt geselecteerd is niet beschikbaar voor uw besturingssysteem."},
    {"err_no_prod_rel_id_advice",
     "Voer Velmo Installer uit met de optie --show-releases of de opdracht 'list' voor de lijst met producten en "
     "hun laatste releases die beschikbaar zijn voor installatie. Gebruik de optie --show-all-releases of de "
     "opdracht 'list-all' voor de lijst met alle producten en hun releases op de installatiebron."},
    {"err_no_product_id", "Er is geen product met kenmerk '%s' aanwezig op de installatiebron."},
    {"err_no_release_id", "Er is geen release met kenmerk '%s' van product '%s' aanwezig op de installatiebron."},
    {"err_rel_nocurrent",
     "De momenteel geïnstalleerde versie van het product met kenmerk '%s' is niet meer beschikbaar op de "
     "installatiebron.\n"
     "Voer een upgrade uit naar de volgende beschikbare productversie om software-updates te ontvangen."},
    {"err_prod_nocurrent", "Het product '%s' is nog niet geïnstalleerd."},
    {"err_no_command",
     "Er is geen opdrachtoptie opgegeven.\n"
     "Voer het hulpprogramma Velmo Installer uit met de optie --help-options voor de lijst met opdrachtopties."},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "De installatie is afgebroken op verzoek van een gebruiker. "},
    {"err_kern_inst",
     "De installatie vereist een update van de kernel van het besturingssysteem.\n"
     "Voer Quorvatel Products Installer uit met de optie --allow-kernel-install om de installatie van "
     "kernelpakketten toe te staan."},
    {"err_no_space",
     "Voor het downloaden van bestanden van de server is meer vrije schijfruimte nodig dan er beschikbaar is in de "
     "map %s.\n"
     "U moet schijfruimte vrijmaken."},
    {"err_no_space2", "Bestand kan niet worden gedownload, waarschijnlijk vanwege onvoldoende schijfruimte.\n"},
    {"err_mirr_src", "Geef een externe server op die u wilt spiegelen."},
    {"err_build_notfound",
     "De opgegeven build van het product is niet beschikbaar.\n"
     "Geef een andere build op met de optie --mirror-os."},
    {"err_mirror_distfiles", "Kan de distributiebestanden van de poorten niet spiegelen."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "Kan het configuratiebestand %s van Quorvatel Products Installer niet lezen."},
    {"err_mirror_order",
     "De opties zijn in de verkeerde volgorde opgegeven.\n"
     "Geef eerst de releaseversie op met de optie --select-release-id en geef daarna met de optie --mirror-os op "
     "welke builds moeten worden gedownload."},
    {"err_unkn_option",
     "Er is een onbekende optie opgegeven. Run Velmo Installer with the --help-options option to see options "
     "available in the option-based interface you are using."},
    {"err_unkn_arg",
     "Parseerfout opdrachtregel: er mogen na de opties geen argumenten meer worden opgegeven.\n"
     "De volgende argumenten zijn gevonden na de laatste optie:\n"},
    {"err_cmd_override",
     "Er is een onjuiste combinatie van opties opgegeven.\n"
     "De opties %s en %s kunnen niet samen worden gebruikt.\n"
     "Zie de help-pagina van het installatieprogramma voor details (voer Velmo Installer uit met de optie "
     "--help-options)."},
    {"err_bool_val",
     "Er is een onjuiste waarde '%s' opgegeven voor de parameter '%s'.\n"
     "U kunt alleen 'yes' of 'no'-waarden gebruiken voor deze parameter."},
    {"err_rc_syntax", "Syntaxfout in het configuratiebestand van Velmo Installer:"},
    {"err_rc_param", "Onbekende parameter in het rc-bestand: "},
    {"err_rc_line",
     "'%s'\n"
     "Alle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
    {"err_rc_eqsign",
     "'%s' .\n"
     "Het isgelijkteken (=) ontbreekt.\n"
     "Alle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
    {"err_rc_value",
     "'%s' - waarde van parameter ontbreekt.\n"
     "Alle regels moeten zijn opgesteld in de notatie 'naam_van_parameter=waarde_van_parameter'."},
    {"err_bad_src_nargs", "U moet of drie, of vijf parameters opgeven."},
    {"err_src_args", "Onjuiste specificatie van een extra bron: '%s'"},
    {"err_src_priority",
     "Een aanvullende bron is op onjuiste wijze gespecificeerd met de optie --add-source:\n"
     "u moet de prioriteit opgegeven met een waarde tussen de 1 en 999."},
    {"err_src_xmlblist", "De opties --enable-xml-output en --show-os-list kunnen niet tegelijk worden gebruikt."},
    // Checksums and the RPM library.
    {"err_md5_pre", "Kan de MD5-checksum voor het bestand %s niet berekenen."},
    {"err_rpmdb_open", "Kan de RPM-database niet openen."},
    {"err_pkgopen", "Kan het pakket %s niet installeren omdat het openen van het pakketbestand is mislukt."},
    {"err_pkgread_rpmts",
     "Kan het pakket %s niet installeren omdat het lezen van de header van het pakket is mislukt."},
    {"err_pkg_instadd",
     "Kan het pakket %s niet installeren omdat het toevoegen van het pakket aan de RPM-transactie is mislukt."},
    {"err_rpmtrans_check",
     "De controle van de RPM-transactie heeft problemen met afhankelijkheden van pakketten gevonden."},
    {"err_rpmtrans_err", "Er zijn fouten opgetreden tijdens de RPM-transactie."},
    {"err_pkgread", "Kan het pakketbestand %s niet lezen."},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "Kan het bestand %s niet uitpakken:"},
    {"err_repodata_badnumber", "Ongeldige notatie van een getal in het bestand %s,  %s."},
    {"err_ungzip_repodata_filelist", "Kan het bestand %s niet uitpakken:"},
    {"err_repodata_sync",
     "De configuratiebestanden %s en %s van repodata bevatten lijsten met pakketten die niet overeenkomen."},
    {"err_repodata_sync2",
     "De repodata-configuratiebestanden %s en %s bevatten lijsten met pakketten die niet overeenkomen."},
    {"err_repodata_depname",
     "Fout in repodata-opslag '%s'.\n"
     "Naam van afhankelijkheidsrelatie (dependency) ontbreekt."},
    {"err_repodata_badcond",
     "Fout in repodata-opslag '%s': Onbekende voorwaarde '%s' in omschrijving van afhankelijkheidsrelatie "
     "(dependency)."},
    {"err_repodata_checksum_type",
     "Het bestand %s van de yum-opslag '%s' kan niet worden gecontroleerd: repodata/repomd.xml geeft de controlesom "
     "ervan in het onbekende type '%s'."},
    {"err_repodata_open_checksum_type",
     "Het bestand %s van de yum-opslag '%s' kan niet worden gecontroleerd: repodata/repomd.xml geeft de controlesom "
     "van de uitgepakte inhoud in het onbekende type '%s'."},
    {"err_repodata_checksum_mismatch",
     "Het bestand %s van de yum-opslag '%s' komt niet overeen met de controlesom in repodata/repomd.xml (%s %s, het "
     "bestand heeft %s). Het is mogelijk op de mirror of onderweg gewijzigd; er wordt niets van gebruikt."},
    {"err_repodata_open_checksum_mismatch",
     "De uitgepakte inhoud van het bestand %s van de yum-opslag '%s' komt niet overeen met de controlesom in "
     "repodata/repomd.xml (%s %s, de inhoud heeft %s). Deze is mogelijk op de mirror of onderweg gewijzigd; er wordt "
     "niets van gebruikt."},
    {"err_repodata_no_checksum",
     "Waarschuwing: repodata/repomd.xml van de yum-opslag '%s' geeft geen controlesom van %s; het bestand wordt "
     "ongecontroleerd gebruikt."},
    {"err_syscache_open", "Kan het bestand %s niet openen."},
    {"err_syscache_read", "Kan geen omschrijving van pakketten lezen uit het bestand %s."},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "Interne fout in SourceSysStd, regel 36: het object ComponentManager ontbreekt."},
    {"err_bad_prodverfile", "Fout in het bestand met de productomschrijving %s."},
    {"err_user_lost", "U hebt uw sessie zojuist afgesloten door op Ctrl + D te drukken."},
    {"err_bad_keypackages", "Kan geen lijst samenstellen van sleutelpakketten van het productcomponent '%s'."},
    {"err_holdpkgs_list",
     "Er zijn onjuiste waarden opgegeven voor de parameter HOLD_PACKAGES in het configuratiebestand van Quorvatel "
     "Products Installer."},
    {"err_pupgr_port_old",
     "De poortencollectie die in uw systeem is gevonden, is verouderd.\n"
     "Deze levert het hulpprogramma portupgrade in versie %s; voor de installatie van het product is echter versie "
     "%s of later vereist."},
    {"err_sysports_install", "Kan de poortencollectie van het systeem niet installeren."},
    {"err_prodports_install", "Kan de poortencollectie die bij het product wordt geleverd niet installeren."},
    {"err_show_pkglist", "Kan de lijst met pakketten niet tonen."},
    // File operations.
    {"err_mkdir", "Kan de map %s niet maken: %s"},
    {"err_empty_comp", "Er zijn geen pakketten in het component %s."},
    {"err_rmfile1", "Kan het bestand %s niet verwijderen omdat %s een map is."},
    {"err_rmfile2", "Kan het bestand %s niet verwijderen: %s"},
    {"err_rmdir", "Kan de map %s niet verwijderen: %s"},
    {"err_rename", "Kan de naam van het bestand %s niet wijzigen in %s: %s"},
    {"err_copy1", "Kan het bestand %s niet kopiëren omdat een dergelijk bestand niet bestaat."},
    {"err_copy2", "Kan het bestand %s niet kopiëren omdat er een map %s is, maar niet het bestand."},
    {"err_copy3", "Kan het bestand %s niet kopiëren naar %s omdat er al een bestand met die naam bestaat."},
    {"err_opendir", "Kan de map %s niet openen: %s."},
    {"err_fileread1", "Kan het bestand %s niet openen: %s."},
    {"err_filewrite1", "Kan het bestand %s niet openen om te schrijven: %s."},
    {"err_fileread2", "Kan het bestand %s niet lezen: %s."},
    {"err_filewrite2", "Kan niet naar het bestand %s schrijven: %s."},
    // Package tools.
    {"err_deb_initobj", "Interne fout: onverenigbaar type systeemconfigurator."},
    {"err_pkginst_up2date", "Het hulpprogramma up2date kan de vereiste pakketten niet installeren."},
    {"err_pkginst_up2date_exec", "Kan het hulpprogramma up2date niet uitvoeren."},
    {"err_up2date_configure_failed", "Kan het hulpprogramma up2date niet configureren."},
    {"err_yum_not_found", "Het hulpprogramma Yum is niet geïnstalleerd in uw systeem."},
    {"err_yum_version_unsupported",
     "Er is een niet-ondersteunde versie van Yum gevonden (ten minste 3.2.22 is vereist).\n"
     "De installatie zal niet doorgaan.\n"
     "Installeer de laatste updates op uw systeem en probeer het opnieuw."},
    {"err_yum_no_repos", "Er zijn geen ingeschakelde Yum-opslagplaatsen. Installatie is niet mogelijk."},
    {"err_pkginst_yum", "Het hulpprogramma Yum kan de vereiste pakketten niet installeren."},
    {"err_pkginst_yum_exec", "Kan het hulpprogramma Yum niet uitvoeren."},
    {"err_zypper_not_found", "Het hulpprogramma Zypper is niet geïnstalleerd in uw systeem."},
    {"err_zypper_version_unsupported",
     "Er is een niet-ondersteunde versie van Zypper gevonden (ten minste 0.11.6 is vereist).\n"
     "De installatie zal niet doorgaan"},
    {"err_addrepo_zypper", "Kan geen pakketopslag toevoegen aan Zypper."},
    {"err_pkginst_zypper", "Het hulpprogramma Zypper kan de vereiste pakketten niet installeren."},
    {"err_pkginst_zypper_exec", "Kan het hulpprogramma Zypper niet uitvoeren."},
    {"err_installation_stopped", "Installatie zal niet doorgaan"},
    {"err_installation_stopped_apt_error", "De opdracht apg-get is mislukt en geeft het volgende bericht:"},
    {"err_noquote_closed", "Er is geen afsluitend aanhalingsteken gevonden."},
    {"err_open_missingdir", "De map %s is niet gevonden."},
    {"err_prodpkg_read", "Kan de informatie over de productpakketten niet lezen."},
    {"err_sysconf_init", "Interne fout: onjuiste volgorde van aangeroepen functies."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent heeft geen gegevens teruggegeven."},
    {"err_kxag_error", "KXAgent heeft een fout gemeld."},
    {"err_kxag_emptysys", "KXAgent heeft een lege omschrijving van het systeem teruggegeven."},
    {"err_kxag_sendrq", "Kan geen verzoek naar KXAgent sturen: %s."},
    {"err_kxag_recvans", "Kan geen antwoord van KXAgent ontvangen: %s."},
    {"err_kxag_parseans", "Kan het antwoord van KXAgent niet verwerken."},
    {"err_kxag_badans", "Het antwoord van KXAgent is onjuist."},
    {"err_kxag_unknans", "KXAgent heeft een onbekend antwoord teruggegeven."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "Kan het sjabloon %s van het configuratiebestand niet vinden."},
    {"err_download_mkdir", "Kan de map %s niet maken."},
    {"err_chk_exclusive", "Kan niet controleren of een ander exemplaar van Velmo Installer actief is."},
    {"err_std_fn_not_match_re", "Onjuiste naam van pakketbestand %s."},
    {"err_no_pkg_local_src", "Het pakket is niet gevonden in de lokale pakketbron."},
    {"err_timezone_not_configured",
     "De tijdzone is niet ingesteld in uw systeem. Stel de tijdzone in en voer Velmo Installer opnieuw uit."},
    {"err_util_exec", "Er is een fout opgetreden tijdens het uitvoeren van het hulpprogramma %s."},
    {"err_component_not_resolved", "Er is een interne fout opgetreden in Velmo Installer, Component, regel 47."},
    // Values of component settings.
    {"err_not_float_number",
     "De waarde die u hebt opgegeven is geen getal. U kunt alleen cijfers en een decimaalteken gebruiken."},
    {"err_not_email", "Geef een geldig e-mailadres op, bijvoorbeeld beheer@voorbeeld.nl"},
    {"err_not_domain", "Geef een geldige domeinnaam op, bijvoorbeeld voorbeeld.nl"},
    {"err_not_hostname", "Geef een geldige hostnaam op, bijvoorbeeld server.voorbeeld.nl"},
    {"err_not_url", "Geef een URL op in de notatie protocol://zoekpad"},
    {"err_passwds_missmatch", "De opgegeven wachtwoorden komen niet overeen"},
    {"err_passwd_empty", "Het wachtwoord mag niet leeg zijn."},
    {"err_file_create", "Kan het bestand %s niet maken"},
    {"err_ssl_strong_recomended",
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
    {"err_param_invalid", "Kan de instelling '%s' niet toepassen vanwege een onjuiste waarde ('%s')"},
    {"err_opt_setting_required",
     "De instelling '%1%' (%2%) van het product '%3%' heeft een waarde nodig. Geef die op met %4% %1%=<waarde>."},
    {"param_path_not_valid", "Het opgegeven zoekpad is niet geldig."},
    {"param_path_not_full", "Het opgegeven zoekpad is niet volledig. Geef een volledig zoekpad op."},
    {"param_path_not_directory", "Het opgegeven zoekpad is geen map."},
    {"param_path_contains_invalid_characters",
     "Het opgegeven zoekpad bevat niet-ondersteunde karakters. Alleen karakters van het Latijnse alfabet worden "
     "ondersteund."},
    {"param_path_not_exists", "Het opgegeven zoekpad bestaat niet."},
    {"param_password_too_short",
     "Het opgegeven wachtwoord is te kort. Het wachtwoord moet ten minste %s karakters lang zijn."},
    {"param_password_too_long",
     "Het opgegeven wachtwoord is te lang. Het wachtwoord mag niet langer zijn dan %s karakters."},
    {"param_password_contains_invalid_characters", "Het opgegeven wachtwoord bevat niet-ondersteunde symbolen."},
    {"param_password_policy_not_valid", "Het opgegeven wachtwoord is niet geldig."},
    {"param_password_policy_too_short",
     "Het opgegeven wachtwoord voldoet niet aan de eisen van het wachtwoordbeleid omdat het te kort is."},
    {"param_password_policy_too_long",
     "Het opgegeven wachtwoord voldoet niet aan de eisen van het wachtwoordbeleid omdat het te lang is."},
    {"param_password_policy_too_simple",
     "Het opgegeven wachtwoord voldoet niet aan de eisen van het wachtwoordbeleid omdat het niet complex genoeg is."},
    {"param_password_validation_failed",
     "Het opgegeven wachtwoord kan om een onbekende reden niet worden gevalideerd."},
    {"param_integer_not_number", "Geef een geheel getal op."},
    {"param_integer_range", "Geef een geheel getal van %s tot en met %s op."},
    {"param_integer_min", "Geef een geheel getal op dat niet kleiner is dan %s."},
    {"param_integer_max", "Geef een geheel getal op dat niet groter is dan %s."},
    {"param_float_range", "Geef een getal van %s tot en met %s op."},
    {"param_float_min", "Geef een getal op dat niet kleiner is dan %s."},
    {"param_float_max", "Geef een getal op dat niet groter is dan %s."},
    {"param_string_too_short", "De waarde is te kort. De waarde moet ten minste %s karakters lang zijn."},
    {"param_string_too_long", "De waarde is te lang. De waarde mag niet langer zijn dan %s karakters."},
    {"param_string_not_matching", "De waarde bevat karakters die hier niet zijn toegestaan."},
    {"param_bool_words", "Antwoord met yes of no (y, n, true en false worden ook geaccepteerd)."},
    {"param_enum_choices", "Kies een van deze waarden: %s."},
    // Actions and examination.
    {"err_prep_actions_failed",
     "Er is een fout opgetreden tijdens het uitvoeren van de PREP-bewerkingen van de installatie (zie logbestand "
     "voor details)."},
    {"err_post_actions_failed",
     "Er is een fout opgetreden tijdens het uitvoeren van de POST-bewerkingen van de installatie (zie logbestand "
     "voor details)."},
    {"err_examine_launch_failed", "Kan het controlescript '%s' niet starten."},
    {"err_examine_stopped",
     "\n"
     " Los alle problemen op die zijn gevonden en voer Velmo Installer opnieuw uit."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Aangepast is niet toegestaan in de niet-interactieve modus. Om een aangepaste installatie "
     "uit te voeren gebruikt u de optie --install-component."},
    {"err_not_root", "Velmo Installer moet worden uitgevoerd met root-rechten."},
    {"err_radiogroup_multiselect",
     "De componenten %s en %s behoren tot dezelfde keuzegroep en kunnen niet tegelijk worden geselecteerd."},
    {"err_retry_arg", "Onjuist argument voor de optie %s: moet een positief geheel getal zijn"},
    {"err_no_installed_product",
     "Er zijn geen producten in het systeem geïnstalleerd. De installatie zal niet doorgaan."},
    {"err_ext_catalog_feed_dwnld",
     "Kan de feed van de Uitbreidingscatalogus niet downloaden via URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Kan de feed van de Uitbreidingscatalogus niet verwerken: %s."},
    {"err_ext_catalog_feed_parse_item", "Kan een item van de feed van de Uitbreidingscatalogus niet verwerken: %s."},
    {"err_ext_catalog_collect_packages", "Kan de pakketten van de Uitbreidingscatalogus niet verzamelen: %s."},
    // Command line.
    {"err_cmd_upgrade_no_smth", "De opdracht 'upgrade' vereist dat de release expliciet wordt opgegeven. "},
    {"err_cmd_upgrade_no_product",
     "Voeg om te beginnen het kenmerk van het product waarnaar u wilt upgraden toe aan de opdrachtregel, uit de "
     "tabel hierboven of uit de uitvoer van de opdracht 'list'."},
    {"err_cmd_upgrade_no_release",
     "Zorg dat ofwel zowel het productkenmerk als de releaseversie, ofwel het releasekenmerk op de opdrachtregel "
     "staan. Zie de tabel hierboven of de uitvoer van de opdracht 'list' voor mogelijke waarden."},
    {"err_opt_conflict", "De opties '--%s' en '--%s' kunnen niet samen worden opgegeven"},
    {"err_opt_requires", "De optie '--%s' vereist dat de optie '--%s' wordt opgegeven"},
    {"err_opt_list_requires_exact_release",
     "De opties --presets, --components en --options vereisen dat een exacte release wordt opgegeven, als "
     "releasekenmerk of als productkenmerk en versie"},
    {"err_opt_version_requires_prod_id",
     "Samen met de versie '%s' moet een productkenmerk worden opgegeven om een release aan te geven"},
    {"err_opt_no_rel_for_version_in_prod_id", "Kan de release met versie '%s' niet vinden in het product '%s'"},
    {"err_opt_no_rel_id", "Kan de release met kenmerk '%s' niet vinden"},
    {"err_opt_only_prod_id_selector", "Voor de opdracht '%s' is alleen de selector van het productkenmerk toegestaan."},
    {"err_opt_no_installed_prods",
     "Er zijn geen producten in het systeem geïnstalleerd. Gebruik de opdracht 'install' om een product te "
     "installeren."},
    {"err_opt_panel_only_requires_velmo",
     "De optie --panel-only vereist dat de selector van het productkenmerk '%s' is, opgegeven: '%s'"},
    {"err_opt_need_prod_id",
     "Geef het product op dat u wilt wijzigen door een selector van het productkenmerk toe te voegen aan de "
     "opdrachtregel. De volgende producten zijn momenteel geïnstalleerd: %s."},
    {"err_opt_unknown_command",
     "Onbekende opdracht: %s\n"
     "Gebruik de opdracht 'help' zonder argumenten om de lijst met beschikbare opdrachten te krijgen."},
    {"err_opt_parse_add",
     "Run Velmo Installer with the 'help %s -v' options for details on the options available with this command."},
    {"err_opt_selector_no_match",
     "Selector '%s' komt niet overeen met enig productkenmerk, releasekenmerk, releaseniveau of releaseversie. "},
    {"err_opt_selector_ambigous", "Selector '%s' is dubbelzinnig. "},
    {"err_opt_selector_use_list", "Gebruik de opdracht 'list' of 'list-all' voor een overzicht van bekende items."},
    {"err_opt_selector_multiple_prod_ids", "Kan niet meerdere producten tegelijk selecteren: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Kan niet meerdere releasekenmerken tegelijk selecteren: %s. "},
    {"err_opt_selector_multiple_versions", "Kan niet meerdere versies tegelijk selecteren: %s. "},
    {"err_opt_selector_rel_id_and_version", "Kan releasekenmerk '%s' en versie '%s' niet tegelijkertijd selecteren. "},
    {"err_opt_selector_only_one", "Specificeer slechts een van hen op de opdrachtregel."},
    {"err_opt_show_options_wo_components", "De optie --show-options wordt alleen gebruikt met --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
     "De opties --reinstall-patch (of --repatch) en --skip-patch sluiten elkaar uit"},
    {"err_opt_int_uninst_wo_rm_everything",
     "De optie --interactive-uninstall wordt alleen gebruikt met --remove-everything"},
    {"err_prod_ver_already_installed",
     "Versie %s van het product '%s' is al geïnstalleerd. Gebruik de opdracht 'update' om het bij te werken of de "
     "opdracht 'add' om extra componenten te installeren."},
};
}  // namespace

// Returns a view, not a copy: the span takes its address and length from the array, so adding or
// removing a row needs no count to be updated here. The array has static storage duration, so the
// view stays valid after the call returns and the caller has nothing to free. The elements are
// const, so callers can read the rows in table order but not change them through the span.
std::span<const CatalogEntry> catalog_table_nl_errors() { return table; }

// Hands the whole table to fill_from_table, which does the actual work on the catalog. The catalog
// comes in by non-const reference, so the caller keeps ownership and its own object is the one
// passed on, not a copy. This function adds no check of its own: it does not look at what the
// catalog already holds, and it returns no status. How a key that is already present is treated
// therefore depends on fill_from_table, which matters if several tables are filled into one
// catalog.
void fill_catalog_nl_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
