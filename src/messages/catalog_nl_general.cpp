// Dutch general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/CatalogTables.h"

namespace {
// Assigned in this order; a later entry of a key overwrites an earlier one.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface: the first option of a block at 3 blanks, the others at 4,
    // continuation lines at 17, example and sample lines at 18.
    {"usage_header",
     "Gebruik: installer [OPTIES]\n"
     "\n"
     "Voer Velmo Installer zonder opties uit om deze als interactieve wizard te starten.\n"
     "\n"},
    {"usage_download",
     " Opties voor downloaden:\n"
     "   --source <URL of absoluut zoekpad>\n"
     "                 Installatiebron: de URL van een mirror of het absolute zoekpad naar een map\n"
     "                 die het bestand products.inf3 van het hoogste niveau bevat.\n"
     "                         Voorbeeldwaarden:\n"
     "                  http://autoinstall.quorvatel.com/\n"
     "                  /root/quorvatel/\n"
     "                  http://autoinstall-win.quorvatel.com/\n"
     "                  C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>     Map waarin de gedownloade bestanden worden opgeslagen.\n"
     "                         Voorbeeldwaarden:\n"
     "                  /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <getal>\n"
     "                 Maximaal aantal nieuwe pogingen na een mislukte download.\n"
     "\n"},
    {"usage_proxy",
     " Opties voor de proxy-server:\n"
     "   --proxy-host <host>  Domeinnaam of IP-adres van de HTTP(S)-proxy-server.\n"
     "\n"
     "    --proxy-port <port>  Poortnummer van de proxy-server.\n"
     "\n"
     "    --proxy-user <user>  Gebruikersnaam voor verificatie bij de proxy-server.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                                 Wachtwoord voor verificatie bij de proxy-server.\n"
     "\n"},
    {"usage_selectors",
     " Opties voor het selecteren van een product en de versie ervan:\n"
     "   --select-product-id <productkenmerk>\n"
     "                 Selecteer het product aan de hand van het kenmerk. De opties die erop volgen\n"
     "                 gelden voor dit product: --select-release-id, --installation-type,\n"
     "                 --install-component, --remove-component en --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                 Selecteer de release van het product aan de hand van het kenmerk.\n"
     "                         Gebruik --show-releases om de kenmerken van de releases te zien.\n"
     "\n"
     "    --select-release-latest\n"
     "                 Selecteer de laatste beschikbare release van het product.\n"
     "\n"
     "    --select-release-current\n"
     "                 Selecteer de geïnstalleerde release van het product.\n"
     "\n"
     "    --tier <tiers>      Houd alleen rekening met de releases van de opgegeven niveaus,\n"
     "                 gescheiden door komma's.\n"
     "                         Voorbeeld:\n"
     "                  --tier stable,release,testing\n"
     "\n"
     "    --all-versions      Houd rekening met de releases van alle niveaus. Zonder deze optie\n"
     "                 en --tier wordt alleen rekening gehouden met de releases van de niveaus\n"
     "                 stable,release,current.\n"
     "\n"},
    {"usage_install",
     " Opties voor de installatie van producten en componenten:\n"
     "   --installation-type <type-naam>\n"
     "                 Installeert het geselecteerde product met het opgegeven installatietype,\n"
     "                 een vooraf bepaalde set componenten.\n"
     "                         Gebruik --show-installation-types om de installatietypes van een\n"
     "                 release te zien.\n"
     "                         Voorbeelden (de Typical-set van Velmo 12.5.30\n"
     "                 installeren):\n"
     "                 1) De Typical-set van Velmo 12.5.30 installeren:\n"
     "                  --select-product-id velmo \\\n"
     "                  --select-release-id VELMO_12_5_30 \\\n"
     "                  --installation-type Typical\n"
     "                 2) De Full-set van de laatste release van Velmo installeren:\n"
     "                  --select-product-id velmo --select-release-latest \\\n"
     "                  --installation-type Full\n"
     "\n"
     "    --install-component <componentkenmerk>\n"
     "                 Installeert het opgegeven component van het geselecteerde product.\n"
     "                         Herhaal de optie om meerdere componenten te installeren.\n"
     "                         Voorbeelden:\n"
     "                 1) Velmo 12.5.30 installeren (het voorbeeld is ingekort):\n"
     "                  --select-product-id velmo \\\n"
     "                  --select-release-id VELMO_12_5_30 \\\n"
     "                  --install-component panel --install-component phpgroup \\\n"
     "                  --install-component web-hosting\n"
     "                 2) Ondersteuning voor Java toevoegen aan de geïnstalleerde release van Velmo:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --install-component java\n"
     "\n"
     "    --set-option <naam_van_instelling>=<waarde_van_instelling>\n"
     "                 Stelt een instelling in van een component van het geselecteerde product.\n"
     "                         Gebruik --show-components met --show-options om de beschikbare\n"
     "                 instellingen te zien.\n"
     "\n"},
    {"usage_remove",
     " Opties voor de verwijdering van producten en componenten:\n"
     "   --remove-component <componentkenmerk>\n"
     "                 Verwijdert het opgegeven component van het geselecteerde product.\n"
     "                         Herhaal de optie om meerdere componenten te verwijderen.\n"
     "                         Voorbeelden:\n"
     "                 1) Het component Horde webmail verwijderen:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --remove-component horde\n"
     "                 2) Ondersteuning voor Java en de mailserver qmail verwijderen:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything Verwijdert het geselecteerde product met al zijn componenten.\n"
     "                         Voorbeeld:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Opties voor het bijwerken en upgraden van een product:\n"
     "   --upgrade-installed-components\n"
     "                 Werkt de geïnstalleerde componenten van het geselecteerde product bij naar\n"
     "                 de geselecteerde release (update of upgrade).\n"
     "                         Voorbeelden:\n"
     "                 1) De laatste updates van de geïnstalleerde Velmo installeren:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --upgrade-installed-components\n"
     "                 2) Een upgrade van Velmo uitvoeren naar de laatste beschikbare release:\n"
     "                  --select-product-id velmo \\\n"
     "                  --select-release-latest \\\n"
     "                  --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch   Installeert de laatste patch van de geselecteerde release opnieuw,\n"
     "                 ook als deze al is geïnstalleerd.\n"
     "                         Voorbeeld:\n"
     "                  --select-product-id velmo --select-release-current \\\n"
     "                  --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Opties om waarschuwingen te onderdrukken:\n"
     "   --no-space-check     Niet controleren of er genoeg vrije schijfruimte is.\n"
     "\n"
     "    --skip-components-check\n"
     "                 De scripts die de omgeving en de status van het product vóór de\n"
     "                 installatie controleren niet uitvoeren.\n"
     "\n"},
    {"usage_list",
     " Opties voor het tonen van wat beschikbaar is op de installatiebron:\n"
     "   --show-releases      Toont de laatste releases van de producten die op deze server kunnen\n"
     "                 worden geïnstalleerd of bijgewerkt.\n"
     "\n"
     "    --show-all-releases Toont alle producten en hun releases die beschikbaar zijn op de\n"
     "                 installatiebron.\n"
     "\n"
     "    --show-os-list      Toont de besturingssystemen die de geselecteerde release ondersteunt.\n"
     "\n"
     "    --show-installation-types\n"
     "                 Toont de installatietypes van de geselecteerde release.\n"
     "\n"
     "    --show-components   Toont de componenten van de geselecteerde release en hun\n"
     "                 installatiestatus. Gebruik de kenmerken van de componenten met\n"
     "                 --install-component en --remove-component.\n"
     "\n"
     "    --show-options      Toont ook de instellingen van elk component. Gebruik deze optie\n"
     "                 samen met --show-components.\n"
     "\n"
     "    --show-packages     Toont de pakketten die zouden worden geïnstalleerd (I), bijgewerkt (U)\n"
     "                 of verwijderd (R), zonder iets te wijzigen.\n"
     "\n"},
    {"usage_automation",
     " Opties voor interactie met andere software en het automatiseren van updates:\n"
     "   --enable-xml-output  Toont de resultaten en de status als XML-document.\n"
     "\n"
     "    --query-status      Toont of een ander proces van Velmo Installer actief is en welke\n"
     "                 fase het heeft bereikt.\n"
     "\n"
     "    --check-updates     Controleert of er updates van de geïnstalleerde producten\n"
     "                 beschikbaar zijn.\n"
     "                         Voorbeeld:\n"
     "                  --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon         Niet op de achtergrond doorgaan wanneer een installatie wordt\n"
     "                 uitgevoerd met --enable-xml-output.\n"
     "\n"},
    {"usage_web",
     " Opties voor de webinterface:\n"
     "   --web-interface      Start de webinterface van Velmo Installer. Het adres dat u in een\n"
     "                 browser moet openen, wordt bij het starten getoond.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                 Gebruik voor de webinterface het certificaat en de persoonlijke sleutel\n"
     "                 uit het opgegeven PEM-bestand.\n"
     "\n"
     "    --without-ssl       De webinterface aanbieden via gewoon HTTP in plaats van HTTPS.\n"
     "\n"},
    {"usage_override",
     " Opties om de gevonden omgeving van het besturingssysteem te overschrijven:\n"
     "   --override-os-name <arg>\n"
     "                                 Gebruik de opgegeven naam van het besturingssysteem in plaats\n"
     "                 van de gevonden naam.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                 Gebruik de opgegeven leverancier van het besturingssysteem in plaats van\n"
     "                 de gevonden leverancier.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                 Gebruik de opgegeven versie van het besturingssysteem in plaats van de\n"
     "                 gevonden versie.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                 Gebruik de opgegeven architectuur in plaats van de gevonden architectuur.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                 Gebruik de opgegeven omgeving in plaats van de gevonden omgeving.\n"
     "                         Mogelijke waarden: 'dedicated', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Opties gebruikersscherm interactieve console:\n"
     "   --no-clear       Scherm niet wissen bij schakelen tussen\n"
     "                 pagina's van de wizard.\n"
     "\n"},
    {"usage_feedback",
     " Opties voor feedback:\n"
     "   --enable-feedback    Informatie over problemen bij installatie en upgrade versturen,\n"
     "                 zodat Velmo betere producten kan maken.\n"
     "\n"
     "    --disable-feedback  Geen informatie over problemen bij installatie en upgrade versturen.\n"
     "\n"},
    {"usage_logging",
     " Opties voor het logbestand:\n"
     "   --notify-email <email>\n"
     "                 Stuur een rapport naar het opgegeven e-mailadres wanneer Velmo Installer\n"
     "                 klaar is.\n"
     "\n"
     "    --truncate-log      Wist het logbestand bij elke start van Velmo Installer.\n"
     "\n"
     "    --separate-log      Schrijft bij elke start van Velmo Installer een nieuw logbestand.\n"
     "\n"
     "    --debug             Schrijft uitgebreide debug-informatie naar het logbestand.\n"
     "\n"},
    {"usage_help",
     " Opties om informatie over Velmo Installer te verkrijgen:\n"
     "   --version        Toont de versie van Velmo Installer.\n"
     "\n"
     "    --usage,\n"
     "   --help,\n"
     "   --help-options     Toont deze help-pagina.\n"
     "\n"},
    {"usage_obsolete",
     " Verouderde opties:\n"
     "   --disable-velmo-sys-updates\n"
     "                 De updates van pakketten van het besturingssysteem die Velmo levert\n"
     "                 niet gebruiken.\n"
     "\n"
     "    --install-everything\n"
     "                 Installeert alle componenten van het geselecteerde product. Wij raden in\n"
     "                 plaats daarvan '--installation-type Full' aan, als het product het\n"
     "                 installatietype 'Volledig' heeft.\n"
     "\n"
     "    --mirror-os <kenmerk>       Downloadt de builds van de geselecteerde release voor het\n"
     "                 opgegeven besturingssysteem om een mirror in te richten. Wij raden in\n"
     "                 plaats daarvan de Velmo Mirror Setup Tool aan:\n"
     "                 https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,prioriteit,url[,gebruikersnaam,omgevingsvariabele met wachtwoord]>\n"
     "                 Voegt een pakketbron toe. Brontypes: repodata, directory. Een bron met\n"
     "                 een hogere prioriteit heeft de voorkeur. Het wachtwoord wordt gelezen uit\n"
     "                 de genoemde omgevingsvariabele.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                 Toont de types van extra pakketbronnen.\n"
     "\n"
     "    --show-additional-sources\n"
     "                 Toont de ingestelde extra pakketbronnen.\n"
     "\n"
     "    --disable-major-updates\n"
     "                 Geen grote updates installeren in de batchmodus.\n"
     "\n"
     "    --allow-kernel-install                Staat de installatie van een nieuwe systeemkernel toe.\n"
     "\n"
     "    --install-system-only\n"
     "                 Installeert alleen de systeempakketten die het product nodig heeft.\n"
     "\n"},
    {"usage_end",
     "Zie 'installer help' voor informatie over een interface op basis van opdrachten.\n"
     "Als deze opdracht mislukt, download dan de laatste versie van Velmo Installer van\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "Gebruik: installer OPDRACHT [OPTIES]\n"
     "\n"
     "Velmo installeren, bijwerken of upgraden.\n"
     "Als er geen opdracht is opgegeven, start Velmo Installer in de interactieve modus.\n"
     "\n"
     "Opdrachten:\n"
     "   list     Toon beschikbare producten, releases, componenten of voorinstellingen\n"
     "   list-all Toon alle producten en releases\n"
     "   install  Installeer een product\n"
     "   update   Werk een geïnstalleerd product bij\n"
     "   add     Voeg componenten toe aan een geïnstalleerd product\n"
     "   remove   Verwijder componenten van een geïnstalleerd product\n"
     "   upgrade  Voer een upgrade uit van een geïnstalleerd product\n"
     "   version  Toon versie-informatie van Velmo Installer\n"
     "   help     Toon help voor een opgegeven opdracht of een lijst van alle opdrachten\n"
     "Zie 'installer help COMMAND' voor meer informatie over een bepaalde opdracht.\n"
     "Zie 'installer --help-options' voor de uitgebreide interface op basis van opties.\n"},
    {"usage_cmd_prefix", "Gebruiker: installer "},
    {"usage_cmd_version", "Toont versie-informatie van Velmo Installer."},
    {"usage_cmd_help", "Toont help voor een opgegeven opdracht of een lijst van alle opdrachten."},
    {"usage_cmd_list_all", "Toont alle producten en releases die beschikbaar zijn op de installatiebron."},
    {"usage_cmd_list",
     "Toont wat beschikbaar is voor het huidige besturingssysteem: producten, releases, componenten of "
     "voorinstellingen."},
    {"usage_cmd_list_tail",
     "Voorbeelden:\n"
     " Beschikbare producten tonen:\n"
     "   list\n"
     " Laatste beschikbare releases van Velmo tonen met de standaardniveaus:\n"
     "   list %1%\n"
     " Alle beschikbare releases van Velmo tonen:\n"
     "   list %1% all\n"
     " Laatste beschikbare preview-release van Velmo tonen (met niveau 'testing'):\n"
     "   list %1% testing\n"
     " Componenten in Velmo %2% tonen (geselecteerd op productkenmerk en versie):\n"
     "   list %1% %2%\n"
     " Installatievoorinstellingen in Velmo %2% tonen (geselecteerd op releasekenmerk):\n"
     "   list %3% --presets\n"},
    {"usage_cmd_install", "Installeert een product met een bepaalde set componenten."},
    {"usage_cmd_install_tail",
     "Voorbeelden:\n"
     " De aanbevolen set componenten installeren van de laatste algemeen beschikbare\n"
     " release van Velmo:\n"
     "   install\n"
     " Laatste beschikbare preview-release van Velmo installeren:\n"
     "   install testing\n"
     " Velmo %2% installeren (geselecteerd op versie):\n"
     "   install %1% %2%\n"
     " Volledige set componenten van Velmo installeren zonder ondersteuning voor Java en\n"
     " Horde webmail (release geselecteerd op kenmerk):\n"
     "   install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Voert een upgrade uit van een geïnstalleerd product."},
    {"usage_cmd_upgrade_tail",
     "Voorbeelden:\n"
     " Upgrade naar Velmo %2% (geselecteerd op productkenmerk en versie):\n"
     "   upgrade %1% %2%\n"
     " Upgrade naar Velmo %2% (geselecteerd op releasekenmerk):\n"
     "   upgrade %3%\n"
     " Upgrade naar de laatste beschikbare stabiele release van Velmo:\n"
     "   upgrade %1% stable\n"},
    {"usage_cmd_update", "Werkt een geïnstalleerd product bij en past de laatste patchversie toe."},
    {"usage_cmd_update_tail",
     "Voorbeelden:\n"
     " Laatste beschikbare updates voor alle geïnstalleerde producten installeren:\n"
     "   update\n"
     " Installatie van Velmo bijwerken en de laatste patchversie toepassen:\n"
     "   update %1%\n"
     " Velmo bijwerken en de laatste patchversie opnieuw installeren:\n"
     "   update %1% --repatch\n"
     " Alleen updates van Velmo installeren en waar mogelijk geen andere diensten bijwerken die\n"
     " Velmo beheert (alleen van toepassing op het product '%1%'):\n"
     "   update --panel-only\n"},
    {"usage_cmd_add", "Voegt componenten toe aan een geïnstalleerd product."},
    {"usage_cmd_remove", "Verwijdert componenten van een geïnstalleerd product."},
    {"usage_cmd_add_remove_tail", "PRODUCT moet worden opgegeven, tenzij er maar één product is geïnstalleerd.\n"},
    {"usage_selector",
     "Elke SELECTOR is een van de volgende:\n"
     " productkenmerk,     b.v. '%1%'\n"
     " releaseniveau,   b.v. 'stable' of 'all' voor geen niveau-filter\n"
     " releaseversie, b.v. '%2%'\n"
     " releasekenmerk,     b.v. '%3%'\n"
     "\n"
     "Gebruik de opdracht 'list' om te controleren welke selectoren geldig zijn.\n"},
    {"usage_components",
     "Opties die COMPONENTS accepteren, kunnen meerdere waarden hebben.\n"
     "Alle volgende voorbeelden zijn geldig:\n"
     " --components postfix --components dovecot\n"
     " --components postfix dovecot\n"
     " --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT is een selector van een productkenmerk, b.v. '%1%'.\n"
     "Gebruik de opdracht 'list' om te controleren welke productkenmerken geldig zijn.\n"},
    {"usage_verbose", "Voeg '--verbose' of '-v' toe aan de opdrachtregel om de volledige lijst met opties te zien."},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Opties van de opdracht"},
    {"usage_hdr_general_opts", "Algemene opties"},
    {"usage_hdr_download_opts", "Opties voor downloaden"},
    {"usage_hdr_proxy_opts", "Opties voor de proxy"},
    {"usage_hdr_patch_opts", "Opties voor patches"},
    {"usage_hdr_skip_opts", "Opties om onderdelen van het gedrag uit te schakelen"},
    {"usage_hdr_env_opts", "Opties om de gevonden omgeving van het besturingssysteem te overschrijven"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "Installatiebron: de URL van een mirror of het absolute zoekpad naar een map met het bestand products.inf3 van "
     "het hoogste niveau"},
    {"usage_opt_target", "Map voor het opslaan van tijdelijke gedownloade bestanden"},
    {"usage_opt_tries", "Maximaal aantal nieuwe pogingen voor downloads"},
    {"usage_opt_ext", "URL van het eindpunt van de Velmo-uitbreidingscatalogus"},
    {"usage_opt_proxy_host", "Domeinnaam of IP-adres van de HTTP(S)-proxy-server"},
    {"usage_opt_proxy_port", "Poortnummer van de proxy-server"},
    {"usage_opt_proxy_user", "Gebruikersnaam voor de proxy-server"},
    {"usage_opt_proxy_pass", "Wachtwoord van de gebruiker van de proxy-server"},
    {"usage_opt_repatch", "De laatste patchversie opnieuw toepassen, ook als deze al is toegepast"},
    {"usage_opt_skip_patch", "Patch niet toepassen"},
    {"usage_opt_skip_examine",
     "Scripts voor het controleren van de omgeving en de status van het product niet uitvoeren"},
    {"usage_opt_skip_gpg", "GPG-handtekeningen van pakketten niet controleren"},
    {"usage_opt_skip_cleanup", "Pakketopslagplaatsen bij het afsluiten niet opschonen"},
    {"usage_opt_no_self_upgrade", "Velmo Installer niet toestaan zichzelf bij te werken of terug te zetten"},
    {"usage_opt_help", "Toont dit help-bericht"},
    {"usage_opt_xml",
     "Uitvoer in XML-formaat. In deze modus is de afsluitcode altijd nul en worden alle fouten gemeld als deel van "
     "de XML"},
    {"usage_opt_debug", "Maximale hoeveelheid details in het logbestand"},
    {"usage_opt_truncate_log", "Het logbestand wissen bij elke start van Velmo Installer"},
    {"usage_opt_separate_log", "Een nieuw logbestand gebruiken bij elke start van Velmo Installer"},
    {"usage_opt_email", "E-mailadres waarnaar een rapport wordt gestuurd wanneer Velmo Installer klaar is"},
    {"usage_opt_verbose", "Het help-bericht uitgebreider maken"},
    {"usage_opt_completion",
     "Een machineleesbare lijst met opties tonen in plaats van het help-bericht van een opdracht"},
    {"usage_opt_override_os_name", "De gevonden naam van het besturingssysteem overschrijven"},
    {"usage_opt_override_os_vendor", "De gevonden leverancier van het besturingssysteem overschrijven"},
    {"usage_opt_override_os_version", "De gevonden versie van het besturingssysteem overschrijven"},
    {"usage_opt_override_os_arch", "De gevonden architectuur van het besturingssysteem overschrijven"},
    {"usage_opt_override_env", "De gevonden omgeving overschrijven (mogelijke waarden: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Toont de namen van de beschikbare installatievoorinstellingen"},
    {"usage_opt_list_components", "Toont de beschikbare componenten en hun installatiestatus"},
    {"usage_opt_list_options", "Toont de beschikbare installatie-instellingen van elk component"},
    {"usage_opt_dry_run",
     "De bewerking niet echt uitvoeren. Toont in plaats daarvan de pakketten die worden geïnstalleerd (I), "
     "bijgewerkt (U) of verwijderd (R)"},
    {"usage_opt_install_preset",
     "Installeert een vooraf bepaalde set componenten. Gebruik de opdracht 'list' met de optie '--presets' om de "
     "beschikbare voorinstellingen te controleren"},
    {"usage_opt_install_with", "Componenten toevoegen aan de geselecteerde voorinstelling"},
    {"usage_opt_install_without", "Componenten weglaten uit de geselecteerde voorinstelling"},
    {"usage_opt_install_components", "Installeert de opgegeven componenten"},
    {"usage_opt_install_options",
     "Wijzigt instellingen van productcomponenten. Gebruik de opdracht 'list' met de optie '--options' om de "
     "beschikbare instellingen te controleren"},
    {"usage_opt_update_panel_only",
     "Alleen pakketten van Velmo bijwerken, waar mogelijk geen diensten van derden bijwerken"},
    {"usage_opt_addremove_components", "Voegt de opgegeven componenten toe of verwijdert ze"},
    // Download and patching progress: ASCII only, so each character takes one console column.
    {"download_file", "Bestand downloaden "},
    {"download_total_progress", "(%s van %s) "},
    {"download_retry_progress", " (poging %s van %s)"},
    {"download_completed", "voltooid."},
    {"download_done", "gereed."},
    {"download_retry", "%s. Nieuwe poging over %s seconde(n)..."},
    {"download_all_done", "Alle bestanden zijn gedownload."},
    {"mu_patching_file", "Patch toepassen op bestand "},
    // Not padded to the width of the file line.
    {"mu_executing", "Uitvoeren  "},
    {"mu_total_progress", "(%s van %s) "},
    {"mu_all_done", "Alle patches zijn toegepast."},
    // Progress stages.
    {"progress_stage_init", "Velmo Installer is gestart"},
    {"progress_stage_prep", "Systeem voorbereiden"},
    {"progress_stage_resolv", "Bezig met oplossen van pakketten"},
    {"progress_stage_download", "Pakketten downloaden"},
    // Steps of the installation process.
    {"process_update_yum", "Bezig met een poging het hulpprogramma Yum bij te werken..."},
    {"process_clean_space", "Bezig met opruimen van de tijdelijke bestanden..."},
    {"process_install_patches", "Bezig met installatie van patches..."},
    {"process_patches_installed", "De patches zijn met succes geïnstalleerd."},
    {"process_done", "Gereed."},
    {"process_failed", "Mislukt."},
    {"process_collecting_error_details", "Bezig met verzamelen van details over de fout in het logbestand..."},
    {"dpkg_register_new_arch", "Bezig met registratie van ondersteuning voor de architectuur %s"},
    {"process_apt_get_update", "Bezig met synchronisatie van de indexbestanden van Debian APT-pakketten..."},
    {"process_configure_zypper_sources", "Bezig met instellen van de pakketbronnen van zypper..."},
    {"process_restore_zypper_sources", "Bezig met herstellen van de pakketbronnen van zypper..."},
    // Questions, examination and checks.
    {"question_continue", "Wilt u doorgaan?"},
    {"examine_presetup", "Componenten controleren voor het bijwerken"},
    {"examine_postsetup", "Componenten controleren na het bijwerken"},
    {"examine_perform", "Bezig met starten van controleprogramma's voor componenten..."},
    {"examine_unpassed", "De controle van de componenten heeft ten minste één belangrijk probleem gevonden:"},
    {"examine_skip_yesno",
     "Als u doorgaat met de installatie of upgrade zonder de gevonden problemen op te lossen dan kunnen uw "
     "gegevens beschadigd raken.\n"},
    {"check_system_packages", "Bezig met controle van geïnstalleerde pakketten... "},
    {"read_system_packages", "Bezig met ophalen van informatie over de geïnstalleerde pakketten... "},
    {"hostname_check_failed",
     "Uw hostnaam moet verwijzen naar het juiste IP-adres van uw server, tenzij u network address "
     "translation (NAT) gebruikt.\n"
     "\n"
     "Sluit Velmo Installer af, los het probleem met het opzoeken van de hostnaam op\n"
     "en probeer de installatie vervolgens opnieuw.\n"
     "U kunt de controle van de hostnaam overslaan en doorgaan met de installatie, maar\n"
     "in dat geval kan het installatieprogramma een geslaagde installatie niet garanderen.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer is niet actief."},
    {"status_locked_by_another", "De update is vergrendeld door een ander updateproces."},
    {"status_daemon_launched", "Velmo Installer daemon is gestart."},
    {"status_server_left_running", "De statusserver (proces %1%) blijft actief om voortgangsvragen op poort 10108 te beantwoorden (installer --query-status). Hij stopt vanzelf uiterlijk %2% minuten na de start van deze uitvoering, of zodra een vraag heeft gelezen dat de uitvoering is beëindigd."},
    {"status_busy", "Er is al een ander exemplaar van Velmo Installer actief."},
    {"status_daemon_launch_error",
     "Kan de webserver niet starten. Controleer de oorzaak in het logbestand van het Velmo-installatieprogramma."},
    // Error report.
    {"error_sys_stable", "Niet alle pakketten zijn geïnstalleerd."},
    {"error_sys_unsure",
     "Waarschuwing! Niet alle pakketten zijn geïnstalleerd.\n"
     "Controleer of uw systeemdiensten werken."},
    {"error_sys_broken", "Let op! Uw software werkt mogelijk niet."},
    {"error_rep_none", ""},
    {"error_rep_again", "Probeer de pakketten later opnieuw te installeren."},
    {"error_supp_none", "Los dit probleem op en probeer de pakketten opnieuw te installeren."},
    {"error_supp_maybe",
     "Los eerst dit probleem op en probeer vervolgens opnieuw om de pakketten te installeren.\n"
     "Als u het probleem niet zelf kunt oplossen, neem dan contact op met de technische ondersteuning van het "
     "product voor assistentie."},
    {"error_supp_need", "Neem contact op met de technische ondersteuning van het product."},
    {"error_supp_contacts",
     "U kunt op de volgende manieren contact opnemen met onze technische ondersteuning:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Dien een verzoek in via een online formulier op\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Een e-mail sturen naar \n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Bel\n"
     "    %s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Huidige instelling:"},
    {"wizard_no_item_num", "Er is geen onderdeel met dit getal in de lijst."},
    {"wizard_no_such_file", "Het opgegeven bestand bestaat niet."},
    {"yesno_retry", "Geef Y op voor ja (yes) of N voor nee (no)"},
    {"message_press_enter", "(druk op Enter om verder gaan)"},
    {"message_enter_url", "Geef de URL op: "},
    {"releases_reporter_no_updates",
     "Er zijn geen updates. U beschikt over de nieuwste versies van de geïnstalleerde componenten."},
    {"releases_reporter_list_empty", "Er zijn geen geschikte productversies."},
    {"components_allready_installed",
     "U beschikt al over de laatste versie van het product of de producten en alle geselecteerde\n"
     "componenten zijn geïnstalleerd. De installatie zal niet worden voortgezet."},
    {"kernel_in_install_list", "De installatie van de nieuwe kernel is vereist.\n"},
    {"kernel_update_question",
     "Wilt u de nieuwe kernel van het systeem installeren?\n"
     "U moet uw systeem na de installatie van de nieuwe kernel opnieuw opstarten."},
    {"system_native_pkg_managers_disabled",
     "Aparte programma's voor het beheer van pakketten (zoals yum en zypper) worden niet ondersteund door het "
     "product dat wordt geïnstalleerd.\n"},
    // Wizard legend and prompts; the action letters stay those of every language.
    {"wizard_legend_header", "Beschikbare bewerkingen:"},
    {"wizard_legend_f_forward", "(F) Verder"},
    {"wizard_legend_b_back", "(B) Terug"},
    {"wizard_legend_q_quit", "(Q) Installatie annuleren"},
    {"wizard_legend_s_advanced_settings", "(S) Geavanceerde instellingen weergeven"},
    {"wizard_legend_a_select_all", "(A) Alles selecteren"},
    {"wizard_legend_d_deselect_all", "(D) Niets selecteren"},
    {"wizard_legend_f_forward_specify_params", "(F) Verder naar opgeven parameters voor alle componenten"},
    {"wizard_legend_f_forward_skip_params", "(F) Verder, waarbij opgeven van parameters wordt overgeslagen"},
    {"wizard_legend_u_specify_undefined_params", "(U) Verder naar opgeven van alleen de niet-gedefinieerde parameters"},
    {"wizard_legend_r_redefine_params_all", "(R) Parameters voor alle componenten opnieuw aangeven"},
    {"wizard_legend_r_redefine_params_one", "(R) De waarden die ik net heb ingevoerd opnieuw opgeven"},
    {"wizard_legend_s_show_packages", "(S) Toon de lijst met pakketten"},
    {"wizard_prompt_action", "Selecteer een bewerking"},
    {"wizard_prompt_action_retry", "Geef een van de karakters op uit het overzicht hierboven"},
    {"wizard_prompt_action_or_number", "Selecteer een bewerking of een getal"},
    {"wizard_prompt_action_or_number_retry",
     "Geef een getal of karakter op voor een bewerking uit het overzicht hierboven"},
    {"wizard_prompt_number", "Selecteer een getal"},
    {"wizard_prompt_number_retry", "Geef een getal op uit de lijst hierboven om een onderdeel te selecteren"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "De Velmo installatie- en upgrade-wizard zal u door het proces van\n"
     "installatie of upgrade leiden."},
    {"hello_page_body",
     "------ BELANGRIJK ------\n"
     "\n"
     "* Een nieuwe installatie van een of meer producten moet worden uitgevoerd op een schone server.\n"
     "\n"
     "* Zorg voor een reservekopie van uw gegevens voordat u een upgrade van Velmo uitvoert.\n"
     "\n"
     "* Door gebruik te maken van deze wizard gaat u akkoord met de voorwaarden \n"
     " zoals beschreven op https://www.quorvatel.com/legal/velmo/ en die van de \n"
     " Velmo End User License Agreement.\n"},
    {"source_product_source", " Producten installeren vanaf: "},
    {"source_target_dir", " Gedownloade bestanden opslaan in: "},
    {"source_from_velmo", "officiële server voor Velmo-updates"},
    {"source_from_network", "andere netwerksite"},
    {"source_from_local", "lokale media"},
    {"proxy_no_proxy", " Geen proxy gebruiken."},
    {"proxy_proxy_host", " Gebruik proxy op (host:poort) "},
    {"proxy_no_auth", " Geen proxy-verificatie gebruiken"},
    {"proxy_auth", " Verificatie bij proxy als gebruiker "},
    {"settings_download_retries", " Maximaal aantal pogingen tijdens download: "},
    {"settings_page_hdr", "Geavanceerde instellingen"},
    // The first paragraph stays English; each table cell keeps the blanks of the English cell.
    {"settings_page_body",
     "These settings (location of product distribution packages, storage for\n"
     "downloaded files, proxy settings, download settings) can be specified either\n"
     "via command line arguments or configuration file.\n"
     "\n"
     " Opdrachtregel              | Configuratiebestand         | Samenvatting\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL of zoekpad>     | SOURCE = <URL of zoekpad>     | installatiebron\n"
     " --target <map>             | TARGET = <map>             | map voor downloads\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | domein of IP van proxy\n"
     " --proxy-port <poort>        | PROXY_PORT = <poort>        | poortnummer van proxy\n"
     " --proxy-user <gebruiker>        | PROXY_USER = <gebruiker>        | proxy-gebruiker\n"
     " --proxy-password <ww>    | PROXY_PASSWORD = <ww>    | wachtwoord van proxy-gebruiker\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max aantal download-pogingen\n"
     "\n"
     "Om deze instellingen te wijzigen moet u het installatieprogramma afsluiten en opnieuw opstarten\n"
     "met de nieuwe instellingen. Voor details over de opdrachtregel-opties voert u het \n"
     "installatieprogramma uit met de optie '--help-options'.\n"},
    {"settings_page_cfg", "Locatie van het configuratiebestand van het installatieprogramma: "},
    {"question_show_settings",
     "Dit kan worden veroorzaakt door een probleem met de installatiebron, uw verbinding of de instellingen van "
     "het installatieprogramma.\n"
     "Het installatieprogramma zal worden afgesloten vanwege een niet-herstelbare fout.\n"
     "Wilt u de huidige instellingen van het installatieprogramma zien en leren hoe u deze kunt wijzigen?"},
    {"releases_page_hdr", "Selecteer de producten die u wilt installeren en hun versie"},
    {"releases_page_body", "De volgende productversies zijn beschikbaar:"},
    {"releases_no_avail",
     "De installatie kan niet worden voortgezet omdat uw besturingssysteem\n"
     "%s wordt niet ondersteund.\n"
     "\n"
     "Zie de Velmo release notes voor de volledige lijst\n"
     "van ondersteunde besturingssystemen.\n"},
    {"releases_no_selected", "Er is geen productversie geselecteerd."},
    {"releases_upgrade_request1", "U beschikt over productversie "},
    {"releases_upgrade_request2",
     " is geïnstalleerd.\n"
     "Wilt u deze bijwerken?"},
    {"insttypes_page_hdr", "Selecteer het installatietype"},
    {"insttypes_page_hdr1", "Selecteer het installatietype voor %s"},
    {"insttypes_page_body", "Installatietypes voor het product:"},
    {"freebsd_configurator_remove_packages",
     "De volgende pakketten worden verwijderd om de poorten te kunnen installeren:"},
    {"components_page_hdr", "Hoofdlijst van componenten"},
    {"components_page_hdr1", "Lijst met hoofdcomponenten voor "},
    {"components_page_body1", "Componenten tonen voor het product:"},
    {"components_page_body2", "Selecteer de componenten van %s die u wilt installeren:"},
    {"components_page_body3", "Selecteer de componenten die u wilt installeren:"},
    {"components_page_num_selected", "%s van %s componenten geselecteerd"},
    {"components_page_bottom_toggle_components",
     "Geef een getal op om het betreffende component in- of uit te schakelen."},
    {"components_page_bottom_toggle_groups",
     "Geef een getal op om het betreffende component in- of uit te schakelen of om de groep te bekijken "
     "(gemarkeerd met <+>)."},
    {"components_toggle_also", "Om de status van deze component te wijzigen moet u ook"},
    {"components_install_also", "de volgende componenten installeren of bijwerken: "},
    {"components_remove_also", "de volgende componenten verwijderen: "},
    {"components_unmark_also", "de selectie van de volgende componenten opheffen: "},
    {"components_install_remove_them", "Wilt u dit doen?"},
    {"components_atleast_one", "Om door te gaan moet u ten minste één component selecteren."},
    {"components_deny_implicit_remove",
     "Om dit component te verwijderen moet u eerst componenten verwijderen die niet impliciet kunnen worden "
     "verwijderd: "},
    {"need_also_message", "De geselecteerde componenten hebben ook pakketten van de volgende componenten nodig: \n"},
    {"need_also_remove_message", "De geselecteerde wijzigingen verwijderen ook de volgende componenten: \n"},
    {"options_page_hdr", "Specificatie van parametercomponenten"},
    {"options_page_body1",
     " componenten die zijn geselecteerd voor installatie vereisen dat u bepaalde parameters instelt.\n"},
    {"options_page_body2", "De parameters voor %s componenten moeten worden opgegeven.\n"},
    {"options_page_body3", "U moet nu elke parameter opgeven waarnaar u wordt gevraagd.\n"},
    {"options_page_body4", "De parameters voor alle componenten zijn al opgegeven.\n"},
    {"options_page_body5",
     "\n"
     "Component '%s': alle vereiste parameters zijn opgegeven.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Component: %s\n"
     "\n"},
    {"options_select_all_IPs", "Alle IP-adressen selecteren"},
    {"packages_page_hdr", "Bezig uw systeem voor te bereiden voor productinstallatie"},
    {"packages_page_body_install",
     "Er zijn %s pakketten vereist om het product goed te laten werken die\n"
     "niet in uw systeem zijn gevonden.\n"},
    {"packages_page_body_upgrade",
     "Er zijn %s pakketten die moeten worden bijgewerkt\n"
     "om het product te kunnen installeren.\n"},
    {"packages_page_body_remove", "Er zijn %s pakketten geïnstalleerd die zullen worden verwijderd.\n"},
    {"packages_install_kernel", "Waarschuwing: er moet een nieuwe systeemkernel worden geïnstalleerd."},
    {"packages_no_reqpackages",
     "Er zijn geen extra pakketten nodig voor de installatie van de geselecteerde componenten."},
    {"diskspace_page_hdr", "Bezig met vaststellen van de hoeveelheid vrije schijfruimte"},
    {"diskspace_page_required_in_dirs", "Deze hoeveelheid schijfruimte is vereist in de volgende mappen:\n"},
    {"diskspace_page_total_required", "Totaal vereist: %.2f MB, beschikbaar %.2f MB.\n"},
    {"diskspace_page_need_free", "U moet %.2f MB vrijmaken.\n"},
    {"diskspace_page_dir_required", "%s: %.2f MB.\n"},
    {"install_start", "Bezig met installatie van pakketten"},
    {"install_remove", "Bezig met verwijderen van het pakket "},
    {"install_install_package", "Bezig met installatie van het pakket "},
    {"install_install_port", "Bezig met installatie van de poort "},
    {"install_upgrade_port", "Bezig met bijwerken van de poort "},
    {"install_ok", "De wijzigingen zijn met succes toegepast."},
    {"install_error", "Tijdens de installatie zijn fouten opgetreden."},
    {"install_again",
     "Opmerking: Er is een nieuwe build van dit product uitgebracht terwijl Velmo Installer bezig was de pakketten "
     "te installeren.Wilt u deze installeren?"},
    {"wizard_quit_nothing_installed",
     "Er is niets geïnstalleerd of gewijzigd. Het logboek van het installatieprogramma is %s"},
    // Installation notices and warnings.
    {"err_port_mtime", "Kan het tijdstip van de laatste wijziging van de poortencollectie niet vaststellen."},
    {"err_stat_file", "Kan geen informatie over het bestand %s verkrijgen: %s"},
    {"err_get_free_space", "Waarschuwing: Kan de hoeveelheid vrije schijfruimte niet vaststellen: "},
    {"err_send_mail", "Let op: Kan de e-mail met de melding niet versturen. Controleer de opdracht mail."},
    {"err_rm_tmpdir", "Let op: Kan de tijdelijke map [sp] niet verwijderen. Verwijder deze handmatig."},
    {"err_read_prodsinfo", "Kan de productinformatie niet lezen uit het bestand "},
    {"checking_comps_status", "Bezig met detectie van geïnstalleerde productcomponenten."},
    {"err_set_proxyvar", "Waarschuwing: Kan de omgevingsvariabele http_proxy niet instellen."},
    {"checking_deps", "Bezig met controleren of de afhankelijkheden van de pakketten zijn opgelost."},
    {"installling_pkgs", "Bezig met installatie van pakketten"},
    {"searching_need_pkgs", "Bezig met vaststellen welke pakketten moeten worden geïnstalleerd."},
    {"installing_pkglist", "Bezig met installatie van de volgende pakketten:"},
    {"err_no_librpm", "Fout: Kan geen RPM-pakketten installeren zonder librpm."},
    {"err_comp_version", "Fout: Kan de versie van het component niet vaststellen."},
    {"err_apt_reference",
     "Waarschuwing: Het configuratiebestand van Velmo Installer bevat een onjuiste verwijzing\n"
     "naar de opslag van APT-pakketten. Daarom wordt deze opslag niet gespiegeld."},
    {"warn_deprecated_option",
     "Waarschuwing: De optie '%s' van de opdrachtregel of het configuratiebestand is verouderd."},
    {"err_chk_md5", "Kan de checksum niet berekenen voor het bestand "},
    {"new_build_avail", "Waarschuwing: Er is een nieuwe build van het product beschikbaar op de server."},
    {"read_dir_pkglist", "Bezig met lezen van een lijst met pakketten uit de map "},
    {"read_dir_pkginfo", "Bezig met lezen van de informatie over de pakketten uit de map %s..."},
    {"err_no_pagers", "Waarschuwing: Kan de hulpprogramma's 'less' en 'more' geen van beide vinden."},
    // Container product.
    {"kxagent_using", "Calderine containers gevonden. Bezig met verbinden met KXAgent..."},
    {"err_kxagent_connect_rsn", "Let op: Kan geen verbinding maken met KXAgent: "},
    {"err_kxagent_connect", "Waarschuwing: Kan geen verbinding maken met KXAgent. QV-sjablonen worden niet gebruikt."},
    {"kxagent_ready", "KXAgent is gereed."},
    {"no_base_qv", "Waarschuwing: Het QV-sjabloon van het basisproduct is niet gevonden op de node."},
    {"std_tmpl_detected",
     "Waarschuwing: De Container gebruikt een standaardsjabloon. QV-sjablonen worden niet gebruikt."},
    {"installing_using_qv", "Bezig met installatie van de pakketten met QV-sjablonen..."},
    {"kxagent_succeed", "KXAgent heeft de bewerking met succes voltooid."},
    {"err_kxagent_resp", "Let op: KXAgent heeft een onverwacht antwoord gegeven."},
    {"reading_node_qvlist", "Bezig met lezen van de lijst met QV-sjablonen die op de node zijn geïnstalleerd..."},
    {"err_read_node_qvlist", "Let op: Kan de lijst met QV-sjablonen die op de node zijn geïnstalleerd niet lezen."},
    {"reading_vps_qvlist", "Bezig met lezen van de lijst met QV-sjablonen die in de Container worden gebruikt..."},
    {"qvlist_to_upgrade", "De volgende QV-sjablonen worden bijgewerkt:"},
    {"qvlist_to_install", "De volgende QV-sjablonen worden geïnstalleerd:"},
    {"kxagent_new_packages", "KXAgent zal de volgende nieuwe pakketten installeren:"},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "Waarschuwing: De controle van de hostnaam is mislukt.\n"
     "%s\n"
     "Uw hostnaam moet verwijzen naar het juiste IP-adres van uw server, behalve\n"
     "wanneer u network address translation (NAT) gebruikt.\n"
     "Het installatieprogramma gaat door met de installatie zonder de hostnaam te controleren,\n"
     "maar het is mogelijk dat het product niet goed wordt geïnstalleerd.\n"},
    {"added_comps_by_deps",
     "De volgende componenten zullen worden geïnstalleerd omdat ze noodzakelijk zijn voor de componenten die u hebt "
     "geselecteerd:"},
    {"removed_comps_by_deps",
     "De volgende componenten zullen worden verwijderd omdat ze conflicteren met de componenten die u hebt "
     "geselecteerd voor installatie of omdat ze de componenten nodig hebben die u hebt geselecteerd voor "
     "verwijdering:"},
    {"err_dep_from_pkg_unresolved",
     "%s: Er zijn geen geschikte oplossingen gevonden\n"
     "voor de afhankelijkheid \"%s\".\n"},
    {"err_pkg_downgrade",
     "Kan het pakket '%s' niet downgraden naar versie %s:\n"
     "  versie %s is momenteel geïnstalleerd."},
    {"err_pkg_clash", "De pakketten \"%s\" en \"%s\" kunnen niet tegelijk worden geïnstalleerd"},
    {"err_pkg_fileconfl", "vanwege het conflict met het bestand \"%s\""},
    {"err_pkg_depconfl", "omdat \"%s\" conflicteert met \"%s\"."},
    {"pkg_select_reason", "Het pakket \"%s\" is gekozen vanwege de volgende afhankelijkheden:"},
    {"pkg_select_depend", "    \"%s\" van \"%s\""},
    {"deps_report_head", "Het volgende kan de oorzaak zijn van het mislukken van de installatie:"},
    {"deps_long_report",
     "Er zijn ook andere problemen vastgesteld. Zie voor details\n"
     "het logbestand: %s.\n"},
    {"warn_apt_cdrom_in_source",
     "Waarschuwing: Er zijn CD/DVD-bronnen gevonden in de lijst met APT-bronnen.\n"
     "Hierdoor kan Velmo Installer blijven hangen wanneer APT iets probeert te installeren vanaf de CD/DVD."},
    // Other messages.
    {"select_item_number", "Geef het getal van een onderdeel op om het te selecteren: "},
    {"retype_password", "Wachtwoord opnieuw invoeren: "},
    {"user_canceled", "Onderbroken door gebruiker"},
    {"package_tool_stop_deferred", "Het pakketprogramma is bezig met installeren; stoppen zodra het klaar is"},
    {"package_tool_still_running",
     "Het pakketprogramma %1% (PID %2%) is nog bezig; stoppen zodra het klaar is. Om het direct te beëindigen (dit kan "
     "het pakketsysteem beschadigen): kill -- -%3%"},
    {"pkg_system_repairing",
     "Het pakketsysteem is door een eerdere uitvoering onderbroken achtergelaten; het wordt hersteld: %1%"},
    {"err_pkg_system_repair_failed",
     "Het pakketsysteem is onderbroken achtergelaten en kon niet worden hersteld. Voer deze opdracht uit als root en "
     "start de installatie daarna opnieuw:\n%1%"},
    {"pkg_system_repair_pending",
     "Het pakketsysteem is door een eerdere uitvoering onderbroken achtergelaten. Er wordt nu niets gewijzigd; een "
     "installatie herstelt het eerst: %1%"},
    {"pkg_system_repair_by_admin",
     "Het pakketsysteem is door een eerdere uitvoering onderbroken achtergelaten en een installatie kan het niet "
     "herstellen. Er wordt nu niets gewijzigd; voer vóór de installatie deze opdracht uit als root:\n%1%"},
    {"pkg_system_busy", "het pakketsysteem is bezet: proces %1% (%2%)"},
    {"restore_left_undone",
     "Niet hersteld: een opdracht was niet binnen %2% seconden klaar en is gestopt (een ander proces houdt mogelijk de "
     "pakketdatabase vast). Voer deze zelf uit zodra de pakketprogramma's vrij zijn:\n%1%"},
    {"not_canceled_yet", "Kan het achtergrondproces niet stoppen: de taak wordt uitgevoerd."},
    {"goto_webinterface_url",
     "\n"
     "De webinterface is nu opgestart.\n"
     "  Ga met uw browser naar %s.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer is afgesloten vanwege een lange periode van inactiviteit."},
    {"major_updates_skipped",
     "Beschikbare updates zijn niet geïnstalleerd omdat het grote updates betreft; \n"
     "batchverwerking van zulke updates is niet toegestaan volgens de momenteel \n"
     "toegepaste optie --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
     "De functie voor het spiegelen kan uit toekomstige versies\n"
     "van Velmo Installer worden verwijderd.\n"
     "Bezoek https://kb.quorvatel.com/115000317 voor informatie over het inrichten\n"
     "van een mirror met het hulpprogramma rsync."},
    {"ask_customer_feedback",
     "Wilt u Velmo helpen betere producten te maken door informatie te versturen\n"
     "over opgetreden problemen, waaronder problemen bij installatie en upgrade?"},
    {"press_enter_to_exit", "Druk op ENTER om te verlaten..."},
    {"confirm_uninstallation", "Weet u zeker dat u %s wilt verwijderen?"},
    {"confirm_uninstallation_title", "Verwijdering van %s"},
    {"cancel_uninstallation", "De verwijdering is geannuleerd door de gebruiker."},
    {"confirm_reinstallation_of_old_patch", "Wilt u een oude patch opnieuw installeren?"},
    {"warning_old_patch_is_not_reinstalled",
     "Let op: De beschikbare patch is ouder dan de geïnstalleerde patch\n"
     "en wordt daarom niet opnieuw geïnstalleerd."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "U kunt '%s' gebruiken om het opnieuw installeren van een oude patch te verplichten."},
    {"upgrade_from_not_supported_versions",
     "U kunt %s alleen bijwerken naar %s of een eerdere versie. Als u naar de nieuwste versie wilt upgraden, zie "
     "dan het volgende artikel: %s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 wordt niet langer ondersteund door Velmo. Wij raden u aan nieuwere versies van het "
     "besturingssysteem te gebruiken volgens ons levenscyclusbeleid (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 wordt niet langer ondersteund door Velmo. Wij raden u aan nieuwere versies van het "
     "besturingssysteem te gebruiken volgens ons levenscyclusbeleid (https://kb.quorvatel.com/115000209). Zie de "
     "Migratiehandleiding (https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 wordt niet langer ondersteund door Velmo. Wij raden u aan nieuwere versies van het "
     "besturingssysteem te gebruiken volgens ons levenscyclusbeleid (https://kb.quorvatel.com/115000209)."},
    {"download_ext_catalog_feed", "Bezig met downloaden van de feed van de Uitbreidingscatalogus..."},
    {"comps_option_required", "(verplicht)"},
    {"comps_option_limits", "Grenzen: %s."},
    {"comps_limit_length_range", "lengte van %s tot %s"},
    {"comps_limit_length_min", "lengte minstens %s"},
    {"comps_limit_length_max", "lengte hoogstens %s"},
    {"comps_limit_range", "van %s tot %s"},
    {"comps_limit_min", "minstens %s"},
    {"comps_limit_max", "hoogstens %s"},
    {"comps_no_options", "Geen van de componenten heeft installatie-instellingen."},
};
}  // namespace

// Returns a view of the table, not a copy: the span points straight at the static array above, so
// it stays usable for as long as the program runs and the caller has nothing to free. Its length
// comes from the array type, so adding or removing a row needs no count changed here. Rows appear
// exactly as written and in source order; if a key were listed twice, both rows would show up in
// this view. The elements are const, so callers can read the texts but not alter them through the
// span.
std::span<const CatalogEntry> catalog_table_nl_general() { return table; }

// Hands the whole array to the shared fill helper, which works on the caller's catalog by
// reference; nothing is returned. It uses the same array that catalog_table_nl_general() exposes,
// so a text edited in the table changes for both routes and the two cannot drift apart. The texts
// carry two placeholder styles, printf-like ones such as "%s" or "%.2f" and numbered ones such as
// "%1%". Keep the style of a key when rewording it: "(%s van %s) " holds two unnumbered slots told
// apart only by position, while "list %1% %2%" names its slots and may repeat one.
void fill_catalog_nl_general(catalog_t& catalog) { fill_from_table(catalog, table); }
