// German general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/Messages.h"

namespace {
// Holds the German wording as pairs of a key and a text, and hands the whole set to a catalog that
// the caller owns. The keys are the link to the rest of the program, so a translation changes the
// second string of a pair and leaves the first as it stands, odd spellings included. The table
// sits in an unnamed namespace, so other source files can't reach it by name; its contents leave
// through the fill function after it. Nothing here looks up a key or puts values into a text.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface: options at 4 blanks, descriptions from column 26, as in English.
    {"usage_header",
     "Verwendung: installer [OPTIONS]\n"
     "\n"
     "Starten Sie Velmo Installer ohne Optionen, um ihn als interaktiven Assistenten zu verwenden.\n"
     "\n"},
    {"usage_download",
     " Download-Optionen:\n"
     "    --source <URL oder absoluter Pfad>\n"
     "                         Installationsquelle: die URL eines Spiegelservers oder\n"
     "                         der absolute Pfad zu einem Verzeichnis, das die\n"
     "                         oberste Datei products.inf3 enthält.\n"
     "                         Beispielwerte:\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       Verzeichnis, in dem die heruntergeladenen Dateien\n"
     "                         gespeichert werden.\n"
     "                         Beispielwert:\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <Anzahl>\n"
     "                         Höchstzahl der Wiederholungen eines fehlgeschlagenen\n"
     "                         Downloads.\n"
     "\n"},
    {"usage_proxy",
     " Proxyserver-Optionen:\n"
     "    --proxy-host <host>  Domänenname oder IP-Adresse des HTTP(S)-Proxyservers.\n"
     "\n"
     "    --proxy-port <port>  Portnummer des Proxyservers.\n"
     "\n"
     "    --proxy-user <user>  Benutzername für die Anmeldung am Proxyserver.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Kennwort für die Anmeldung am Proxyserver.\n"
     "\n"},
    {"usage_selectors",
     " Optionen zur Auswahl eines Produkts und seiner Version:\n"
     "    --select-product-id <Produkt-ID>\n"
     "                         Wählt das Produkt anhand seiner ID aus. Die folgenden\n"
     "                         Optionen gelten für dieses Produkt: --select-release-id,\n"
     "                         --installation-type, --install-component,\n"
     "                         --remove-component und --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <Release-ID>\n"
     "                         Wählt das Release des Produkts anhand seiner ID aus.\n"
     "                         Mit --show-releases sehen Sie die IDs der Releases.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Wählt das neueste verfügbare Release des Produkts aus.\n"
     "\n"
     "    --select-release-current\n"
     "                         Wählt das installierte Release des Produkts aus.\n"
     "\n"
     "    --tier <tiers>       Berücksichtigt nur die Releases der angegebenen Stufen,\n"
     "                         durch Kommas getrennt.\n"
     "                         Beispiel:\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Berücksichtigt die Releases aller Stufen. Ohne diese\n"
     "                         Option und --tier werden nur die Releases der Stufen\n"
     "                         stable,release,current berücksichtigt.\n"
     "\n"},
    {"usage_install",
     " Optionen für die Installation von Produkt und Komponenten:\n"
     "    --installation-type <Typname>\n"
     "                         Installiert das ausgewählte Produkt mit dem angegebenen\n"
     "                         Installationstyp, einer vordefinierten Auswahl von\n"
     "                         Komponenten. Mit --show-installation-types sehen Sie\n"
     "                         die Installationstypen eines Release.\n"
     "                         Beispiele:\n"
     "                         1) Die Auswahl Typical von Velmo 12.5.30 installieren:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) Die Auswahl Full des neuesten Release installieren:\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <Komponenten-ID>\n"
     "                         Installiert die angegebene Komponente des ausgewählten\n"
     "                         Produkts. Wiederholen Sie die Option, um mehrere\n"
     "                         Komponenten zu installieren.\n"
     "                         Beispiele:\n"
     "                         1) Velmo 12.5.30 installieren (gekürztes Beispiel):\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) Java-Unterstützung zum installierten Release hinzufügen:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         Legt eine Einstellung einer Komponente des ausgewählten\n"
     "                         Produkts fest. Mit --show-components und --show-options\n"
     "                         sehen Sie die verfügbaren Einstellungen.\n"
     "\n"},
    {"usage_remove",
     " Optionen für das Entfernen von Produkt und Komponenten:\n"
     "    --remove-component <Komponenten-ID>\n"
     "                         Entfernt die angegebene Komponente des ausgewählten\n"
     "                         Produkts. Wiederholen Sie die Option, um mehrere\n"
     "                         Komponenten zu entfernen.\n"
     "                         Beispiele:\n"
     "                         1) Die Webmail-Komponente Horde entfernen:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Java-Unterstützung und den Mailserver qmail entfernen:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  Entfernt das ausgewählte Produkt mit allen Komponenten.\n"
     "                         Beispiel:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Optionen für Update und Upgrade eines Produkts:\n"
     "    --upgrade-installed-components\n"
     "                         Aktualisiert die installierten Komponenten des\n"
     "                         ausgewählten Produkts auf das ausgewählte Release\n"
     "                         (Update oder Upgrade).\n"
     "                         Beispiele:\n"
     "                         1) Neueste Updates des installierten Velmo installieren:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Upgrade von Velmo auf das neueste verfügbare Release:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    Installiert den neuesten Patch des ausgewählten Release\n"
     "                         erneut, auch wenn er bereits installiert ist.\n"
     "                         Beispiel:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Optionen zum Unterdrücken von Warnungen:\n"
     "    --no-space-check     Nicht prüfen, ob genügend freier Speicherplatz vorhanden\n"
     "                         ist.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Die Skripte, die vor der Installation die Umgebung und\n"
     "                         den Zustand des Produkts prüfen, nicht ausführen.\n"
     "\n"},
    {"usage_list",
     " Optionen zum Auflisten der in der Installationsquelle verfügbaren Einträge:\n"
     "    --show-releases      Zeigt die neuesten Releases der Produkte an, die auf\n"
     "                         diesem Server installiert oder per Upgrade aktualisiert\n"
     "                         werden können.\n"
     "\n"
     "    --show-all-releases  Zeigt alle Produkte und ihre Releases an, die in der\n"
     "                         Installationsquelle verfügbar sind.\n"
     "\n"
     "    --show-os-list       Zeigt die Betriebssysteme an, die das ausgewählte\n"
     "                         Release unterstützt.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Zeigt die Installationstypen des ausgewählten Release an.\n"
     "\n"
     "    --show-components    Zeigt die Komponenten des ausgewählten Release und ihren\n"
     "                         Installationsstatus an. Verwenden Sie die IDs der\n"
     "                         Komponenten mit --install-component und\n"
     "                         --remove-component.\n"
     "\n"
     "    --show-options       Zeigt zusätzlich die Einstellungen jeder Komponente an.\n"
     "                         Zusammen mit --show-components verwenden.\n"
     "\n"
     "    --show-packages      Zeigt die Pakete an, die installiert, aktualisiert oder\n"
     "                         entfernt würden, jeweils mit [I], [U] und [R]\n"
     "                         markiert, ohne etwas zu ändern.\n"
     "\n"},
    {"usage_automation",
     " Optionen für das Zusammenspiel mit anderer Software und automatische Updates:\n"
     "    --enable-xml-output  Gibt die Ergebnisse und den Status als XML-Dokument aus.\n"
     "\n"
     "    --query-status       Zeigt an, ob ein anderer Velmo Installer-Prozess läuft\n"
     "                         und welche Phase er erreicht hat.\n"
     "\n"
     "    --check-updates      Prüft, ob Updates der installierten Produkte verfügbar\n"
     "                         sind.\n"
     "                         Beispiel:\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          Nicht im Hintergrund fortfahren, wenn eine Installation\n"
     "                         mit --enable-xml-output ausgeführt wird.\n"
     "\n"},
    {"usage_web",
     " Optionen der Weboberfläche:\n"
     "    --web-interface      Startet die Weboberfläche von Velmo Installer. Die im\n"
     "                         Browser zu öffnende Adresse wird beim Start angezeigt.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Verwendet für die Weboberfläche das Zertifikat und den\n"
     "                         privaten Schlüssel aus der angegebenen PEM-Datei.\n"
     "\n"
     "    --without-ssl        Stellt die Weboberfläche über einfaches HTTP statt\n"
     "                         HTTPS bereit.\n"
     "\n"},
    {"usage_override",
     " Optionen zum Überschreiben der erkannten Betriebssystemumgebung:\n"
     "    --override-os-name <arg>\n"
     "                         Verwendet den angegebenen Betriebssystemnamen statt des\n"
     "                         erkannten.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Verwendet den angegebenen Hersteller des Betriebssystems\n"
     "                         statt des erkannten.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Verwendet die angegebene Betriebssystemversion statt der\n"
     "                         erkannten.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Verwendet die angegebene Architektur statt der\n"
     "                         erkannten.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Verwendet die angegebene Umgebung statt der erkannten.\n"
     "                         Mögliche Werte: 'dedicated', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Optionen der interaktiven Konsolenoberfläche:\n"
     "    --no-clear           Den Bildschirm beim Wechsel zwischen den Seiten des\n"
     "                         Assistenten nicht löschen.\n"
     "\n"},
    {"usage_feedback",
     " Optionen für Rückmeldungen:\n"
     "    --enable-feedback    Sendet Informationen über Installations- und\n"
     "                         Upgrade-Probleme, damit Velmo bessere Produkte\n"
     "                         entwickeln kann.\n"
     "\n"
     "    --disable-feedback   Keine Informationen über Installations- und\n"
     "                         Upgrade-Probleme senden.\n"
     "\n"},
    {"usage_logging",
     " Optionen für die Protokollierung:\n"
     "    --notify-email <email>\n"
     "                         Sendet einen Bericht an die angegebene E-Mail-Adresse,\n"
     "                         wenn Velmo Installer fertig ist.\n"
     "\n"
     "    --truncate-log       Leert die Protokolldatei bei jedem Start von Velmo\n"
     "                         Installer.\n"
     "\n"
     "    --separate-log       Schreibt bei jedem Start von Velmo Installer eine neue\n"
     "                         Protokolldatei.\n"
     "\n"
     "    --debug              Schreibt ausführliche Debug-Informationen in die\n"
     "                         Protokolldatei.\n"
     "\n"},
    {"usage_help",
     " Optionen für Informationen über Velmo Installer:\n"
     "    --version            Zeigt die Version von Velmo Installer an.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       Zeigt diese Hilfeseite an.\n"
     "\n"},
    {"usage_obsolete",
     " Veraltete Optionen:\n"
     "    --disable-velmo-sys-updates\n"
     "                         Die von Velmo bereitgestellten Updates der\n"
     "                         Betriebssystempakete nicht verwenden.\n"
     "\n"
     "    --install-everything\n"
     "                         Installiert alle Komponenten des ausgewählten Produkts.\n"
     "                         Wir empfehlen stattdessen '--installation-type Full',\n"
     "                         wenn das Produkt den Installationstyp 'Full' hat.\n"
     "\n"
     "    --mirror-os <id>     Lädt die Builds des ausgewählten Release für das\n"
     "                         angegebene Betriebssystem herunter, um einen\n"
     "                         Spiegelserver einzurichten. Wir empfehlen stattdessen\n"
     "                         das Velmo Mirror Setup Tool:\n"
     "                         https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Fügt eine Paketquelle hinzu. Quelltypen: repodata,\n"
     "                         directory. Eine Quelle mit höherer Priorität wird\n"
     "                         bevorzugt. Das Kennwort wird aus der genannten\n"
     "                         Umgebungsvariablen gelesen.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Zeigt die Typen zusätzlicher Paketquellen an.\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Zeigt die konfigurierten zusätzlichen Paketquellen an.\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Im Batch-Modus keine Hauptupdates installieren.\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         Erlaubt die Installation eines neuen Systemkernels.\n"
     "\n"
     "    --install-system-only\n"
     "                         Installiert nur die Systempakete, die das Produkt\n"
     "                         benötigt.\n"
     "\n"},
    {"usage_end",
     "Informationen zur befehlsbasierten Oberfläche erhalten Sie mit 'installer help'.\n"
     "Wenn dieser Befehl fehlschlägt, laden Sie die neueste Version von Velmo Installer\n"
     "von https://www.quorvatel.com/velmo/installer/ herunter.\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "Verwendung: installer COMMAND [OPTIONS]\n"
     "\n"
     "Velmo installieren, aktualisieren oder per Upgrade aktualisieren.\n"
     "Wenn kein Befehl angegeben ist, startet Velmo Installer im interaktiven Modus.\n"
     "\n"
     "Befehle:\n"
     "    list      Verfügbare Produkte, Releases, Komponenten oder Vorgaben anzeigen\n"
     "    list-all  Alle Produkte und Releases anzeigen\n"
     "    install   Ein Produkt installieren\n"
     "    update    Ein installiertes Produkt aktualisieren\n"
     "    add       Einem installierten Produkt Komponenten hinzufügen\n"
     "    remove    Komponenten aus einem installierten Produkt entfernen\n"
     "    upgrade   Upgrade eines installierten Produkts\n"
     "    version   Versionsinformationen von Velmo Installer anzeigen\n"
     "    help      Hilfe zu einem Befehl oder Liste aller Befehle anzeigen\n"
     "\n"
     "Weitere Informationen zu einem Befehl erhalten Sie mit 'installer help COMMAND'.\n"
     "Die erweiterte optionsbasierte Oberfläche beschreibt 'installer --help-options'.\n"},
    {"usage_cmd_prefix", "Verwendung: installer "},
    {"usage_cmd_version", "Versionsinformationen von Velmo Installer anzeigen."},
    {"usage_cmd_help", "Hilfe zu einem Befehl oder Liste aller Befehle anzeigen."},
    {"usage_cmd_list_all", "Alle in der Installationsquelle verfügbaren Produkte und Releases auflisten."},
    {"usage_cmd_list",
     "Für das aktuelle Betriebssystem verfügbare Einträge auflisten: Produkte, Releases, Komponenten oder Vorgaben."},
    {"usage_cmd_list_tail",
     "Beispiele:\n"
     "  Verfügbare Produkte auflisten:\n"
     "    list\n"
     "  Neueste verfügbare Velmo-Releases mit den Standardstufen auflisten:\n"
     "    list %1%\n"
     "  Alle verfügbaren Velmo-Releases auflisten:\n"
     "    list %1% all\n"
     "  Neuestes verfügbares Vorschau-Release von Velmo auflisten (Stufe 'testing'):\n"
     "    list %1% testing\n"
     "  Komponenten von Velmo %2% auflisten (nach Produkt-ID und Version ausgewählt):\n"
     "    list %1% %2%\n"
     "  Installationsvorgaben von Velmo %2% auflisten (nach Release-ID ausgewählt):\n"
     "    list %3% --presets\n"},
    {"usage_cmd_install", "Ein Produkt mit einer bestimmten Auswahl von Komponenten installieren."},
    {"usage_cmd_install_tail",
     "Beispiele:\n"
     "  Empfohlene Auswahl von Komponenten des neuesten allgemein verfügbaren\n"
     "  Velmo-Release installieren:\n"
     "    install\n"
     "  Neuestes verfügbares Vorschau-Release von Velmo installieren:\n"
     "    install testing\n"
     "  Velmo %2% installieren (nach Version ausgewählt):\n"
     "    install %1% %2%\n"
     "  Vollständige Auswahl der Velmo-Komponenten ohne Java-Unterstützung und\n"
     "  Horde-Webmail installieren (Release nach ID ausgewählt):\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Upgrade eines installierten Produkts durchführen."},
    {"usage_cmd_upgrade_tail",
     "Beispiele:\n"
     "  Upgrade auf Velmo %2% (nach Produkt-ID und Version ausgewählt):\n"
     "    upgrade %1% %2%\n"
     "  Upgrade auf Velmo %2% (nach Release-ID ausgewählt):\n"
     "    upgrade %3%\n"
     "  Upgrade auf das neueste verfügbare stabile Velmo-Release:\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Ein installiertes Produkt aktualisieren und die neueste Patch-Version anwenden."},
    {"usage_cmd_update_tail",
     "Beispiele:\n"
     "  Neueste verfügbare Updates für alle installierten Produkte installieren:\n"
     "    update\n"
     "  Velmo-Installation aktualisieren und die neueste Patch-Version anwenden:\n"
     "    update %1%\n"
     "  Velmo aktualisieren und die neueste Patch-Version erneut installieren:\n"
     "    update %1% --repatch\n"
     "  Nur Velmo-Updates installieren und andere von Velmo verwaltete Dienste nach\n"
     "  Möglichkeit nicht aktualisieren (nur für das Produkt '%1%'):\n"
     "    update --panel-only\n"},
    {"usage_cmd_add", "Einem installierten Produkt Komponenten hinzufügen."},
    {"usage_cmd_remove", "Komponenten aus einem installierten Produkt entfernen."},
    {"usage_cmd_add_remove_tail", "PRODUCT muss angegeben werden, außer wenn nur ein Produkt installiert ist.\n"},
    {"usage_selector",
     "Jeder SELECTOR ist eines der folgenden:\n"
     "  Produkt-ID,       z. B. '%1%'\n"
     "  Release-Stufe,    z. B. 'stable' oder 'all' für keinen Stufenfilter\n"
     "  Release-Version,  z. B. '%2%'\n"
     "  Release-ID,       z. B. '%3%'\n"
     "\n"
     "Mit dem Befehl 'list' prüfen Sie, welche Selektoren gültig sind.\n"},
    {"usage_components",
     "Optionen, die COMPONENTS annehmen, akzeptieren mehrere Werte.\n"
     "Alle folgenden Beispiele sind gültig:\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT ist ein Selektor für die Produkt-ID, z. B. '%1%'.\n"
     "Mit dem Befehl 'list' prüfen Sie, welche Produkt-IDs gültig sind.\n"},
    {"usage_verbose",
     "Die vollständige Liste der verfügbaren Optionen sehen Sie, wenn Sie '--verbose' oder '-v' an die Befehlszeile "
     "anfügen."},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Befehlsoptionen"},
    {"usage_hdr_general_opts", "Allgemeine Optionen"},
    {"usage_hdr_download_opts", "Download-Optionen"},
    {"usage_hdr_proxy_opts", "Proxy-Optionen"},
    {"usage_hdr_patch_opts", "Patch-Optionen"},
    {"usage_hdr_skip_opts", "Optionen zum Abschalten einzelner Abläufe"},
    {"usage_hdr_env_opts", "Optionen zum Überschreiben der erkannten Betriebssystemumgebung"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "Installationsquelle: die URL eines Spiegelservers oder der absolute Pfad zu einem Verzeichnis mit der obersten "
     "Datei products.inf3"},
    {"usage_opt_target", "Verzeichnis für temporär heruntergeladene Dateien"},
    {"usage_opt_tries", "Höchstzahl der Wiederholungen von Downloads"},
    {"usage_opt_ext", "URL des Endpunkts des Velmo-Erweiterungskatalogs"},
    {"usage_opt_proxy_host", "Domänenname oder IP-Adresse des HTTP(S)-Proxyservers"},
    {"usage_opt_proxy_port", "Portnummer des Proxyservers"},
    {"usage_opt_proxy_user", "Benutzername für den Proxyserver"},
    {"usage_opt_proxy_pass", "Kennwort des Benutzers für den Proxyserver"},
    {"usage_opt_repatch", "Die neueste Patch-Version erneut anwenden"},
    {"usage_opt_skip_patch", "Keinen Patch anwenden"},
    {"usage_opt_skip_examine", "Keine Skripte zur Prüfung von Umgebung und Produktzustand ausführen"},
    {"usage_opt_skip_gpg", "GPG-Signaturen der Pakete nicht prüfen"},
    {"usage_opt_skip_cleanup", "Paket-Repositorys beim Beenden nicht bereinigen"},
    {"usage_opt_no_self_upgrade", "Velmo Installer kein Selbst-Upgrade und kein Selbst-Downgrade erlauben"},
    {"usage_opt_help", "Diese Hilfemeldung anzeigen"},
    {"usage_opt_xml",
     "Ausgabe als XML. In diesem Modus ist der Exit-Code immer null und alle Fehler werden im XML gemeldet"},
    {"usage_opt_debug", "Protokolldatei so ausführlich wie möglich schreiben"},
    {"usage_opt_truncate_log", "Protokolldatei bei jedem Start von Velmo Installer leeren"},
    {"usage_opt_separate_log", "Bei jedem Start von Velmo Installer eine neue Protokolldatei verwenden"},
    {"usage_opt_email", "E-Mail-Adresse, an die nach dem Ende von Velmo Installer ein Bericht gesendet wird"},
    {"usage_opt_verbose", "Ausführlichere Hilfemeldung anzeigen"},
    {"usage_opt_completion", "Statt der Hilfe zu einem Befehl eine maschinenlesbare Optionsliste ausgeben"},
    {"usage_opt_override_os_name", "Den erkannten Namen des Betriebssystems überschreiben"},
    {"usage_opt_override_os_vendor", "Den erkannten Hersteller des Betriebssystems überschreiben"},
    {"usage_opt_override_os_version", "Die erkannte Version des Betriebssystems überschreiben"},
    {"usage_opt_override_os_arch", "Die erkannte Architektur des Betriebssystems überschreiben"},
    {"usage_opt_override_env", "Die erkannte Umgebung überschreiben (mögliche Werte: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Namen der verfügbaren Installationsvorgaben anzeigen"},
    {"usage_opt_list_components", "Verfügbare Komponenten und ihren Installationsstatus anzeigen"},
    {"usage_opt_list_options", "Verfügbare Installationseinstellungen jeder Komponente anzeigen"},
    {"usage_opt_dry_run",
     "Den Vorgang nicht wirklich ausführen. Stattdessen die Pakete anzeigen, die installiert, aktualisiert oder "
     "entfernt würden, jeweils mit [I], [U] und [R] markiert"},
    {"usage_opt_install_preset",
     "Eine vordefinierte Auswahl von Komponenten installieren. Die verfügbaren Vorgaben zeigt der Befehl 'list' mit "
     "der "
     "Option '--presets'"},
    {"usage_opt_install_with", "Der ausgewählten Vorgabe Komponenten hinzufügen"},
    {"usage_opt_install_without", "Komponenten aus der ausgewählten Vorgabe herausnehmen"},
    {"usage_opt_install_components", "Die angegebenen Komponenten installieren"},
    {"usage_opt_install_options",
     "Einstellungen der Produktkomponenten ändern. Die verfügbaren Einstellungen zeigt der Befehl 'list' mit der "
     "Option '--options'"},
    {"usage_opt_update_panel_only",
     "Nur Velmo-Pakete aktualisieren, Dienste von Drittanbietern nach Möglichkeit nicht aktualisieren"},
    {"usage_opt_addremove_components", "Die angegebenen Komponenten hinzufügen oder entfernen"},
    // Download and patching progress.
    {"download_file", "Datei wird heruntergeladen: "},
    {"download_total_progress", "(%s von %s) "},
    {"download_retry_progress", " (Wiederholung %s von %s)"},
    {"download_completed", "abgeschlossen."},
    {"download_done", "wurde beendet."},
    {"download_retry", "%s. Neuer Versuch in %s Sekunde(n)..."},
    {"download_all_done", "Alle Dateien wurden heruntergeladen."},
    {"mu_patching_file", "Datei patchen: "},
    {"mu_executing", "Ausführen:     "},
    {"mu_total_progress", "(%s von %s) "},
    {"mu_all_done", "Alle Patches wurden angewendet."},
    // Progress stages.
    {"progress_stage_init", "Velmo Installer wurde gestartet"},
    {"progress_stage_prep", "System wird vorbereitet"},
    {"progress_stage_resolv", "Paketabhängigkeiten werden aufgelöst"},
    {"progress_stage_download", "Pakete werden heruntergeladen"},
    // Steps of the installation process.
    {"process_update_yum", "Es wird versucht, das Programm Yum zu aktualisieren..."},
    {"process_clean_space", "Temporäre Dateien werden bereinigt..."},
    {"process_install_patches", "Patches werden installiert..."},
    {"process_patches_installed", "Die Patches wurden erfolgreich installiert."},
    {"process_done", "Fertig."},
    {"process_failed", "Fehlgeschlagen."},
    {"process_collecting_error_details", "Fehlerdetails werden in der Protokolldatei gesammelt..."},
    {"dpkg_register_new_arch", "Unterstützung der Architektur %s wird registriert"},
    {"process_apt_get_update", "Die Debian-APT-Paketindexdateien werden synchronisiert..."},
    {"process_configure_zypper_sources", "Die zypper-Paketquellen werden konfiguriert..."},
    {"process_restore_zypper_sources", "Die zypper-Paketquellen werden wiederhergestellt..."},
    // Questions, examination and checks.
    {"question_continue", "Möchten Sie fortfahren?"},
    {"examine_presetup", "Prüfung der Komponenten vor dem Update"},
    {"examine_postsetup", "Prüfung der Komponenten nach dem Update"},
    {"examine_perform", "Prüfprogramme der Komponenten werden gestartet..."},
    {"examine_unpassed", "Die Prüfung der Komponenten hat mindestens ein wichtiges Problem gefunden:"},
    {"examine_skip_yesno",
     "Wenn Sie die Installation oder das Upgrade fortsetzen, ohne die gefundenen\n"
     "Probleme zu beheben, können Ihre Daten beschädigt werden.\n"},
    {"check_system_packages", "Installierte Pakete werden geprüft... "},
    {"read_system_packages", "Informationen über die installierten Pakete werden abgerufen... "},
    {"hostname_check_failed",
     "Ihr Hostname muss in die richtige IP-Adresse Ihres Servers aufgelöst werden, sofern Sie keine "
     "Netzwerkadressübersetzung (NAT) verwenden.\n"
     "\n"
     "Bitte beenden Sie Velmo Installer, beheben Sie das Problem mit der Namensauflösung\n"
     "und versuchen Sie die Installation dann erneut.\n"
     "Sie können die Prüfung des Hostnamens überspringen und die Installation fortsetzen,\n"
     "in diesem Fall kann das Installationsprogramm jedoch keine erfolgreiche Installation garantieren.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer wird nicht ausgeführt."},
    {"status_locked_by_another", "Der Update-Vorgang wurde von einem anderen Update-Prozess gesperrt."},
    {"status_daemon_launched", "Der Daemon von Velmo Installer wurde gestartet."},
    {"status_server_left_running", "Der Statusserver (Prozess %1%) bleibt, um Fortschrittsabfragen an Port 10108 zu beantworten (installer --query-status). Er endet von selbst spätestens %2% Minuten nach dem Start dieses Laufs oder sobald eine Abfrage das Ende des Laufs gelesen hat."},
    {"status_busy", "Eine andere Instanz von Velmo Installer wird bereits ausgeführt."},
    {"status_daemon_launch_error",
     "Der Webserver kann nicht gestartet werden. Bitte prüfen Sie die Ursache im Protokoll von Velmo Installer."},
    // Error report.
    {"error_sys_stable", "Nicht alle Pakete wurden installiert."},
    {"error_sys_unsure",
     "Warnung! Nicht alle Pakete wurden installiert.\n"
     "Bitte prüfen Sie, ob Ihre Systemdienste funktionsfähig sind."},
    {"error_sys_broken", "Achtung! Ihre Software ist möglicherweise nicht funktionsfähig."},
    {"error_rep_none", ""},
    {"error_rep_again", "Bitte versuchen Sie später erneut, die Pakete zu installieren."},
    {"error_supp_none", "Bitte beheben Sie dieses Problem und versuchen Sie erneut, die Pakete zu installieren."},
    {"error_supp_maybe",
     "Bitte beheben Sie dieses Problem und versuchen Sie erneut, die Pakete zu installieren.\n"
     "Wenn Sie das Problem nicht selbst beheben können, wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_need", "Bitte wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_contacts",
     "Sie können den technischen Support auf folgenden Wegen erreichen:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Senden Sie eine Anfrage über das Online-Formular unter\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Senden Sie eine E-Mail an\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Rufen Sie an unter \n"
     "    %s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Aktuelle Einstellungen:"},
    {"wizard_no_item_num", "In der Liste gibt es keinen Eintrag mit dieser Nummer."},
    {"wizard_no_such_file", "Die angegebene Datei ist nicht vorhanden."},
    {"yesno_retry", "Geben Sie Y für Ja oder N für Nein ein"},
    {"message_press_enter", "(drücken Sie die Eingabetaste, um fortzufahren)"},
    {"message_enter_url", "URL eingeben: "},
    {"releases_reporter_no_updates",
     "Es gibt keine Updates. Die installierten Komponenten sind auf dem neuesten Stand."},
    {"releases_reporter_list_empty", "Es gibt keine passenden Produktversionen."},
    {"components_allready_installed",
     "Die neueste Version der Produkte und alle ausgewählten Komponenten sind bereits\n"
     "installiert. Die Installation wird nicht fortgesetzt."},
    {"kernel_in_install_list", "Die Installation des neuen Kernels ist erforderlich.\n"},
    {"kernel_update_question",
     "Möchten Sie den neuen Systemkernel installieren?\n"
     "Nach der Installation des neuen Kernels müssen Sie Ihr System neu starten."},
    {"system_native_pkg_managers_disabled",
     "Die eigenen Paketmanager des Systems (wie yum und zypper) werden von dem\n"
     "Produkt, das installiert wird, nicht unterstützt.\n"},
    // Wizard legend and prompts.
    {"wizard_legend_header", "Verfügbare Aktionen:"},
    {"wizard_legend_f_forward", "(F) Weiter"},
    {"wizard_legend_b_back", "(B) Zurück"},
    {"wizard_legend_q_quit", "(Q) Installation abbrechen"},
    {"wizard_legend_s_advanced_settings", "(S) Erweiterte Einstellungen anzeigen"},
    {"wizard_legend_a_select_all", "(A) Alle auswählen"},
    {"wizard_legend_d_deselect_all", "(D) Auswahl aller aufheben"},
    {"wizard_legend_f_forward_specify_params", "(F) Weiter und Parameter für alle Komponenten angeben"},
    {"wizard_legend_f_forward_skip_params", "(F) Weiter ohne Angabe von Parametern"},
    {"wizard_legend_u_specify_undefined_params", "(U) Weiter und nur nicht festgelegte Parameter angeben"},
    {"wizard_legend_r_redefine_params_all", "(R) Parameter für alle Komponenten neu festlegen"},
    {"wizard_legend_r_redefine_params_one", "(R) Die gerade eingegebenen Werte neu festlegen"},
    {"wizard_legend_s_show_packages", "(S) Liste der Pakete anzeigen"},
    {"wizard_prompt_action", "Wählen Sie eine Aktion"},
    {"wizard_prompt_action_retry", "Geben Sie eines der Zeichen aus der obigen Legende ein"},
    {"wizard_prompt_action_or_number", "Wählen Sie eine Aktion oder eine Nummer"},
    {"wizard_prompt_action_or_number_retry",
     "Geben Sie eine Nummer oder das Zeichen einer Aktion aus der obigen Legende ein"},
    {"wizard_prompt_number", "Wählen Sie eine Nummer"},
    {"wizard_prompt_number_retry", "Geben Sie eine Nummer aus der obigen Liste ein, um einen Eintrag auszuwählen"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "Der Installations- und Upgrade-Assistent von Velmo führt Sie durch\n"
     "die Installation oder das Upgrade."},
    {"hello_page_body",
     "------ WICHTIG ------\n"
     "\n"
     "* Neuinstallationen der Produkte dürfen nur auf sauberen Servern erfolgen.\n"
     "\n"
     "* Sichern Sie Ihre Daten, bevor Sie ein Upgrade von Velmo durchführen.\n"
     "\n"
     "* Mit der Verwendung dieses Assistenten akzeptieren Sie die Bedingungen unter\n"
     "  https://www.quorvatel.com/legal/velmo/ sowie die des Endbenutzer-\n"
     "  Lizenzvertrags von Velmo.\n"},
    {"source_product_source", " Produkte installieren aus: "},
    {"source_target_dir", " Heruntergeladene Dateien speichern in: "},
    {"source_from_velmo", "offizieller Update-Server von Velmo"},
    {"source_from_network", "andere Netzwerkadresse"},
    {"source_from_local", "lokales Medium"},
    {"proxy_no_proxy", " Keinen Proxy verwenden."},
    {"proxy_proxy_host", " Proxy verwenden unter (Host:Port) "},
    {"proxy_no_auth", " Keine Proxy-Authentifizierung verwenden"},
    {"proxy_auth", " Am Proxy anmelden als Benutzer "},
    {"settings_download_retries", " Höchstzahl der Wiederholungen beim Herunterladen: "},
    {"settings_page_hdr", "Erweiterte Einstellungen"},
    {"settings_page_body",
     "Diese Einstellungen (Ort der Distributionspakete des Produkts, Speicherort\n"
     "der heruntergeladenen Dateien, Proxy-Einstellungen, Download-Einstellungen)\n"
     "können über Befehlszeilenargumente oder die Konfigurationsdatei angegeben werden.\n"
     "\n"
     " Befehlszeile               | Konfigurationsdatei        | Bedeutung\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | Installationsquelle\n"
     " --target <dir>             | TARGET = <dir>             | Download-Verzeichnis\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | Proxy-Domäne oder IP\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | Proxy-Portnummer\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | Proxy-Benutzer\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | Proxy-Kennwort\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max. Wiederholungen\n"
     "\n"
     "Um diese Einstellungen zu ändern, beenden Sie das Installationsprogramm und\n"
     "starten Sie es mit den neuen Einstellungen erneut. Einzelheiten zu den\n"
     "Befehlszeilenoptionen erhalten Sie, wenn Sie das Installationsprogramm mit der\n"
     "Option '--help-options' ausführen.\n"},
    {"settings_page_cfg", "Ort der Konfigurationsdatei des Installationsprogramms: "},
    {"question_show_settings",
     "Die Ursache kann ein Problem mit der Installationsquelle, Ihrer Verbindung oder den Einstellungen des "
     "Installationsprogramms sein.\n"
     "Das Installationsprogramm wird wegen eines nicht behebbaren Fehlers beendet.\n"
     "Möchten Sie die aktuellen Einstellungen des Installationsprogramms sehen und erfahren, wie Sie sie ändern?"},
    {"releases_page_hdr", "Wählen Sie die zu installierenden Produkte und ihre Versionen aus"},
    {"releases_page_body", "Die folgenden Produktversionen sind verfügbar:"},
    {"releases_no_avail",
     "Die Installation wird nicht fortgesetzt, weil Ihr Betriebssystem\n"
     "\"%s\" nicht unterstützt wird.\n"
     "\n"
     "Die vollständige Liste der unterstützten Betriebssysteme finden Sie\n"
     "in den Versionshinweisen von Velmo.\n"},
    {"releases_no_selected", "Es wurde keine Produktversion ausgewählt."},
    {"releases_upgrade_request1", "Sie haben die Produktversion "},
    {"releases_upgrade_request2",
     " installiert.\n"
     "Möchten Sie ein Upgrade durchführen?"},
    {"insttypes_page_hdr", "Wählen Sie den Installationstyp aus"},
    {"insttypes_page_hdr1", "Wählen Sie den Installationstyp für %s aus"},
    {"insttypes_page_body", "Installationstypen des Produkts:"},
    {"freebsd_configurator_remove_packages", "Die folgenden Pakete werden entfernt, um die Ports zu installieren:"},
    {"components_page_hdr", "Liste der Hauptkomponenten"},
    {"components_page_hdr1", "Liste der Hauptkomponenten für "},
    {"components_page_body1", "Komponenten des Produkts anzeigen:"},
    {"components_page_body2", "Bitte wählen Sie die Komponenten von %s aus, die Sie installieren möchten:"},
    {"components_page_body3", "Wählen Sie die Komponenten aus, die Sie installieren möchten:"},
    {"components_page_num_selected", "%s von %s Komponenten ausgewählt"},
    {"components_page_bottom_toggle_components",
     "Geben Sie eine Nummer ein, um die jeweilige Komponente umzuschalten."},
    {"components_page_bottom_toggle_groups",
     "Geben Sie eine Nummer ein, um die jeweilige Komponente umzuschalten oder die Gruppe (mit <+> markiert) "
     "anzuzeigen."},
    {"components_toggle_also", "Um den Zustand dieser Komponente umzuschalten, müssen Sie außerdem"},
    {"components_install_also", "die folgenden Komponenten installieren oder per Upgrade aktualisieren: "},
    {"components_remove_also", "die folgenden Komponenten entfernen: "},
    {"components_unmark_also", "die Auswahl der folgenden Komponenten aufheben: "},
    {"components_install_remove_them", "Möchten Sie das tun?"},
    {"components_atleast_one", "Um fortzufahren, müssen Sie mindestens eine Komponente auswählen."},
    {"components_deny_implicit_remove",
     "Um diese Komponente zu entfernen, müssen Sie zuerst Komponenten entfernen, die nicht automatisch entfernt "
     "werden können: "},
    {"need_also_message", "Die ausgewählten Komponenten benötigen auch Pakete der folgenden Komponenten: \n"},
    {"need_also_remove_message", "Die ausgewählten Änderungen entfernen auch die folgenden Komponenten: \n"},
    {"options_page_hdr", "Angabe der Komponentenparameter"},
    {"options_page_body1",
     " zur Installation ausgewählte Komponenten erfordern die Angabe bestimmter Einstellungen.\n"},
    {"options_page_body2", "Parameter für %s Komponenten müssen angegeben werden.\n"},
    {"options_page_body3", "Legen Sie nun jeden abgefragten Parameter fest.\n"},
    {"options_page_body4", "Die Parameter für alle Komponenten wurden bereits festgelegt.\n"},
    {"options_page_body5",
     "\n"
     "Komponente '%s': Alle erforderlichen Parameter wurden festgelegt.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Komponente: %s\n"
     "\n"},
    {"options_select_all_IPs", "Alle IP-Adressen auswählen"},
    {"packages_page_hdr", "Vorbereitung Ihres Systems für die Produktinstallation"},
    {"packages_page_body_install",
     "%s Pakete, die das Produkt für einen ordnungsgemäßen Betrieb benötigt,\n"
     "wurden auf Ihrem System nicht gefunden.\n"},
    {"packages_page_body_upgrade",
     "%s Pakete müssen per Upgrade aktualisiert werden,\n"
     "um das Produkt zu installieren.\n"},
    {"packages_page_body_remove", "%s Pakete sind installiert, werden aber entfernt.\n"},
    {"packages_install_kernel", "Warnung: Ein neuer Systemkernel muss installiert werden."},
    {"packages_no_reqpackages",
     "Für die Installation der ausgewählten Komponenten sind keine zusätzlichen Pakete erforderlich."},
    {"diskspace_page_hdr", "Ermittlung des freien Speicherplatzes"},
    {"diskspace_page_required_in_dirs", "In den Verzeichnissen wird folgender Speicherplatz benötigt:\n"},
    {"diskspace_page_total_required", "Insgesamt benötigt: %.2f Mb, verfügbar %.2f Mb.\n"},
    {"diskspace_page_need_free", "Sie müssen %.2f Mb freigeben.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Die Pakete werden installiert"},
    {"install_remove", "Paket wird entfernt: "},
    {"install_install_package", "Paket wird installiert: "},
    {"install_install_port", "Port wird installiert: "},
    {"install_upgrade_port", "Upgrade des Ports: "},
    {"install_ok", "Die Änderungen wurden erfolgreich angewendet."},
    {"install_error", "Bei der Installation sind Fehler aufgetreten."},
    {"install_again",
     "Hinweis: Während Velmo Installer die Pakete installierte, wurde ein neuer Build des Produkts veröffentlicht.\n"
     "Möchten Sie ihn installieren?"},
    {"wizard_quit_nothing_installed",
     "Es wurde nichts installiert oder geändert. Das Protokoll des Installationsprogramms ist %s"},
    // Installation notices and warnings.
    {"err_port_mtime", "Der Änderungszeitpunkt der Ports-Sammlung kann nicht ermittelt werden."},
    {"err_stat_file", "Informationen über die Datei %s konnten nicht abgerufen werden: %s"},
    {"err_get_free_space", "Warnung: Der freie Speicherplatz kann nicht ermittelt werden: "},
    {"err_send_mail",
     "Warnung: Die Benachrichtigungs-E-Mail konnte nicht gesendet werden. Prüfen Sie den Befehl mail."},
    {"err_rm_tmpdir",
     "Warnung: Das temporäre Verzeichnis [sp] konnte nicht entfernt werden. Entfernen Sie es manuell."},
    {"err_read_prodsinfo", "Fehler beim Lesen der Produktinformationen aus der Datei "},
    {"checking_comps_status", "Installierte Produktkomponenten werden erkannt."},
    {"err_set_proxyvar", "Warnung: Die Umgebungsvariable http_proxy konnte nicht gesetzt werden."},
    {"checking_deps", "Es wird geprüft, ob die Paketabhängigkeiten aufgelöst sind."},
    {"installling_pkgs", "Pakete werden installiert"},
    {"searching_need_pkgs", "Die zu installierenden Pakete werden ermittelt."},
    {"installing_pkglist", "Die folgenden Pakete werden installiert:"},
    {"err_no_librpm", "Fehler: Ohne librpm können keine RPM-Pakete installiert werden."},
    {"err_comp_version", "Fehler: Die Version der Komponente kann nicht ermittelt werden."},
    {"err_apt_reference",
     "Warnung: Die Konfigurationsdatei von Velmo Installer enthält einen falschen Verweis\n"
     "auf das APT-Paket-Repository. Dieses Repository wird daher nicht gespiegelt."},
    {"warn_deprecated_option", "Warnung: Die Option '%s' der Befehlszeile oder der Konfigurationsdatei ist veraltet."},
    {"err_chk_md5", "Fehler beim Berechnen der Prüfsumme für die Datei "},
    {"new_build_avail", "Warnung: Auf dem Server ist ein neuer Build des Produkts verfügbar."},
    {"read_dir_pkglist", "Lesen der Paketliste aus dem Verzeichnis "},
    {"read_dir_pkginfo", "Die Paketinformationen werden aus dem Verzeichnis %s gelesen..."},
    {"err_no_pagers", "Warnung: Weder das Programm 'less' noch 'more' wurde gefunden."},
    // Container product.
    {"kxagent_using", "Calderine-Container erkannt. Es wird versucht, eine Verbindung zu KXAgent herzustellen..."},
    {"err_kxagent_connect_rsn", "Warnung: Verbindung zu KXAgent fehlgeschlagen: "},
    {"err_kxagent_connect", "Warnung: Keine Verbindung zu KXAgent möglich. QV-Vorlagen werden nicht verwendet."},
    {"kxagent_ready", "KXAgent ist bereit."},
    {"no_base_qv", "Warnung: Die QV-Vorlage des Basisprodukts wurde auf dem Knoten nicht gefunden."},
    {"std_tmpl_detected", "Warnung: Der Container verwendet eine Standardvorlage. QV-Vorlagen werden nicht verwendet."},
    {"installing_using_qv", "Die Pakete werden mit QV-Vorlagen installiert..."},
    {"kxagent_succeed", "KXAgent hat den Vorgang erfolgreich abgeschlossen."},
    {"err_kxagent_resp", "Warnung: KXAgent hat eine unerwartete Antwort zurückgegeben."},
    {"reading_node_qvlist", "Die Liste der auf dem Knoten installierten QV-Vorlagen wird gelesen..."},
    {"err_read_node_qvlist",
     "Warnung: Die Liste der auf dem Knoten installierten QV-Vorlagen kann nicht gelesen werden."},
    {"reading_vps_qvlist", "Die Liste der im Container verwendeten QV-Vorlagen wird gelesen..."},
    {"qvlist_to_upgrade", "Für die folgenden QV-Vorlagen wird ein Upgrade durchgeführt:"},
    {"qvlist_to_install", "Die folgenden QV-Vorlagen werden installiert:"},
    {"kxagent_new_packages", "KXAgent installiert die folgenden neuen Pakete:"},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "Warnung: Die Prüfung des Hostnamens ist fehlgeschlagen.\n"
     "%s\n"
     "Ihr Hostname muss in die richtige IP-Adresse Ihres Servers aufgelöst werden, außer\n"
     "wenn Sie Netzwerkadressübersetzung (NAT) verwenden.\n"
     "Das Installationsprogramm setzt die Installation ohne Prüfung des Hostnamens fort,\n"
     "es besteht jedoch die Möglichkeit, dass das Produkt nicht korrekt installiert wird.\n"},
    {"added_comps_by_deps",
     "Die folgenden Komponenten werden installiert, weil die von Ihnen ausgewählten Komponenten sie benötigen:"},
    {"removed_comps_by_deps",
     "Die folgenden Komponenten werden entfernt, weil sie mit den zur Installation ausgewählten Komponenten in "
     "Konflikt stehen oder die zum Entfernen ausgewählten Komponenten benötigen:"},
    {"err_dep_from_pkg_unresolved",
     "%s: Für die Abhängigkeit \"%s\"\n"
     "wurde keine passende Lösung gefunden.\n"},
    {"err_pkg_downgrade",
     "Das Paket '%s' kann nicht auf Version %s herabgestuft werden:\n"
     "  Installiert ist derzeit Version %s."},
    {"err_pkg_clash", "Die Pakete \"%s\" und \"%s\" können nicht gleichzeitig installiert werden"},
    {"err_pkg_fileconfl", "wegen des Konflikts mit der Datei \"%s\""},
    {"err_pkg_depconfl", "weil \"%s\" mit \"%s\" in Konflikt steht."},
    {"pkg_select_reason", "Das Paket \"%s\" wurde wegen der folgenden Abhängigkeiten gewählt:"},
    {"pkg_select_depend", "    \"%s\" von \"%s\""},
    {"deps_report_head", "Folgendes könnte das Fehlschlagen der Installation verursachen:"},
    {"deps_long_report",
     "Es sind noch weitere Probleme aufgetreten. Einzelheiten finden Sie\n"
     "in der Protokolldatei: %s.\n"},
    {"warn_apt_cdrom_in_source",
     "Warnung: In der Liste der APT-Quellen wurden CD/DVD-Quellen gefunden.\n"
     "Dadurch kann Velmo Installer hängen bleiben, wenn APT versucht, etwas von der CD/DVD zu installieren."},
    // Other messages.
    {"select_item_number", "Um einen Eintrag auszuwählen, geben Sie seine Nummer ein: "},
    {"retype_password", "Kennwort erneut eingeben: "},
    {"user_canceled", "Vom Benutzer unterbrochen"},
    {"package_tool_stop_deferred", "Das Paketwerkzeug installiert gerade; Abbruch, sobald es fertig ist"},
    {"package_tool_still_running",
     "Das Paketwerkzeug %1% (PID %2%) läuft noch; Abbruch, sobald es fertig ist. Um es sofort zu beenden (das kann das "
     "Paketsystem beschädigen): kill -- -%3%"},
    {"pkg_system_repairing",
     "Das Paketsystem wurde von einem früheren Lauf unterbrochen zurückgelassen; es wird repariert: %1%"},
    {"err_pkg_system_repair_failed",
     "Das Paketsystem wurde unterbrochen zurückgelassen und konnte nicht repariert werden. Führen Sie diesen Befehl "
     "als root aus und starten Sie dann die Installation erneut:\n%1%"},
    {"pkg_system_repair_pending",
     "Das Paketsystem wurde von einem früheren Lauf unterbrochen zurückgelassen. Jetzt wird nichts geändert; eine "
     "Installation repariert es zuerst: %1%"},
    {"pkg_system_repair_by_admin",
     "Das Paketsystem wurde von einem früheren Lauf unterbrochen zurückgelassen, und eine Installation kann es nicht "
     "reparieren. Jetzt wird nichts geändert; führen Sie vor der Installation diesen Befehl als root aus:\n%1%"},
    {"pkg_system_busy", "das Paketsystem ist belegt: Prozess %1% (%2%)"},
    {"restore_left_undone",
     "Nicht wiederhergestellt: Ein Befehl wurde nicht innerhalb von %2% Sekunden fertig und wurde beendet (ein anderer "
     "Prozess hält möglicherweise die Paketdatenbank). Führen Sie ihn selbst aus, sobald die Paketwerkzeuge frei "
     "sind:\n%1%"},
    {"not_canceled_yet", "Der Prozess im Hintergrund kann nicht angehalten werden. Die Aufgabe wird ausgeführt."},
    {"goto_webinterface_url",
     "\n"
     "Die Weboberfläche wurde gestartet.\n"
     "  Bitte öffnen Sie %s in Ihrem Browser.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer wurde wegen längerer Inaktivität geschlossen."},
    {"major_updates_skipped",
     "Verfügbare Updates wurden nicht installiert, weil es Hauptupdates sind und die\n"
     "Installation solcher Updates im Batch-Modus durch die aktuell angewendete Option\n"
     " --disable-major-updates verboten ist.\n"},
    {"mirroring_mode_is_deprecated",
     "Die Spiegelungsfunktion wird möglicherweise aus künftigen\n"
     "Versionen von Velmo Installer entfernt.\n"
     "Unter https://kb.quorvatel.com/115000317 erfahren Sie, wie Sie\n"
     "Spiegelserver mit dem Programm rsync einrichten."},
    {"ask_customer_feedback",
     "Möchten Sie Velmo helfen, bessere Produkte zu entwickeln, indem Sie Informationen \n"
     "über aufgetretene Probleme senden, einschließlich Installations- und Upgrade-Problemen?"},
    {"press_enter_to_exit", "Drücken Sie ENTER, um das Programm zu beenden ..."},
    {"confirm_uninstallation", "Möchten Sie %s wirklich entfernen?"},
    {"confirm_uninstallation_title", "Entfernen von %s"},
    {"cancel_uninstallation", "Das Entfernen wurde vom Benutzer abgebrochen."},
    {"confirm_reinstallation_of_old_patch", "Möchten Sie einen älteren Patch erneut installieren?"},
    {"warning_old_patch_is_not_reinstalled",
     "Warnung: Der verfügbare Patch ist älter als der installierte Patch\n"
     "und wird daher nicht erneut installiert."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Mit '%s' können Sie die erneute Installation eines älteren Patches erzwingen."},
    {"upgrade_from_not_supported_versions",
     "Für %s ist nur ein Upgrade auf %s oder früher möglich. Wenn Sie ein Upgrade auf die neueste Version "
     "durchführen möchten, lesen Sie den folgenden Artikel: %s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 wird von Velmo nicht mehr unterstützt. Wir empfehlen, gemäß unserer Lebenszyklusrichtlinie "
     "(https://kb.quorvatel.com/115000209) neuere Betriebssystemversionen zu verwenden."},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 wird von Velmo nicht mehr unterstützt. Wir empfehlen, gemäß unserer Lebenszyklusrichtlinie "
     "(https://kb.quorvatel.com/115000209) neuere Betriebssystemversionen zu verwenden. Bitte lesen Sie das "
     "Migrationshandbuch (https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 wird von Velmo nicht mehr unterstützt. Wir empfehlen, gemäß unserer Lebenszyklusrichtlinie "
     "(https://kb.quorvatel.com/115000209) neuere Betriebssystemversionen zu verwenden."},
    {"download_ext_catalog_feed", "Feed des Erweiterungskatalogs wird heruntergeladen..."},
    {"comps_option_required", "(erforderlich)"},
    {"comps_option_limits", "Grenzen: %s."},
    {"comps_limit_length_range", "Länge von %s bis %s"},
    {"comps_limit_length_min", "Länge mindestens %s"},
    {"comps_limit_length_max", "Länge höchstens %s"},
    {"comps_limit_range", "von %s bis %s"},
    {"comps_limit_min", "mindestens %s"},
    {"comps_limit_max", "höchstens %s"},
    {"comps_no_options", "Keine der Komponenten hat Installationseinstellungen."},
};
}  // namespace

// Passes the whole array to the shared helper, so a new pair added to the table needs no change
// here and no count to keep in step. The catalog comes in by non-const reference and is filled in
// place; nothing is returned, so the caller gets no result to test. This function lies outside the
// unnamed namespace because it must be callable from other source files, while the table stays
// private to this one.
void fill_catalog_de_general(catalog_t& catalog) { fill_from_table(catalog, table); }
