// German error catalog: the texts of error reports and of the validation of settings.
#include "messages/Messages.h"

namespace {
// Each row pairs a lookup key with its German text, and rows are assigned from top to bottom, so
// if a key appears twice the later row wins. Adjacent literals join with nothing between them,
// which is why a wrapped sentence keeps its space before the closing quote: "/usr/bin/dpkg " and
// "--add-architecture" would otherwise run together. Bare %s marks carry no number, so a reworded
// sentence must keep their count and order; numbered marks may move or repeat, as %1% does in
// err_opt_setting_required. Trailing spaces and newlines are part of the stored text. The unnamed
// namespace keeps the name table private to this source file.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Fehlerhafte kommagetrennte Liste.\n"
     "Wenn Sie Werte mit Leerzeichen angeben,\n"
     "setzen Sie jeden Wert in doppelte Anführungszeichen."},
    {"err_bad_component", "Die Beschreibung der Komponente ist fehlerhaft."},
    {"err_no_debpartver", "In DebVersion ist ein interner Fehler aufgetreten, Zeile &lt;Zeilennummer&gt;"},
    {"err_exec_pipefail", "Für einen externen Befehl konnte keine Pipe erstellt werden."},
    {"err_exec_forkfail", "Für einen externen Befehl konnte kein Prozess gestartet werden."},
    {"err_exec_systemfail", "Die Befehlsshell /bin/sh konnte nicht ausgeführt werden."},
    {"err_exec_execfail", "Ein externer Befehl konnte nicht ausgeführt werden."},
    {"err_exec_pipenoblock",
     "Eine Pipe eines externen Befehls konnte nicht in den nicht blockierenden Modus geschaltet werden."},
    {"err_exec_pipenoread", "Die Ausgabe eines externen Befehls konnte nicht gelesen werden."},
    {"err_exec_signal", "Ein externer Befehl wurde durch ein Signal beendet."},
    {"err_exec_cmd_not_found", "Der externe Befehl %s konnte nicht ausgeführt werden: Befehl nicht gefunden"},
    {"err_empty_output", "Vom Programm %s wurden keine Daten empfangen."},
    // Installer lock.
    {"err_lock_get", "Die Datei &lt;Dateiname&gt; konnte wegen eines Systemfehlers nicht gesperrt werden."},
    {"err_lock_locked", "Velmo Installer wird bereits ausgeführt."},
    {"err_lock_file", "Die Datei %s konnte wegen eines Systemfehlers nicht gesperrt werden: %s"},
    {"err_lock_shutdown", "Die Sperre der Datei %s kann nicht aufgehoben werden"},
    {"err_bad_semnum", "Beim Versuch, eine Datei zu sperren, ist ein Fehler aufgetreten. Fehler in Lock, Zeile .."},
    {"err_lock_failed", "Die Datei %s kann nicht gesperrt werden: %s"},
    {"err_unlock_failed", "Die Sperre der Datei %s kann nicht aufgehoben werden: %s"},
    {"err_lock_test", "Es kann nicht geprüft werden, ob die Datei %s gesperrt ist: %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Ungültiges Zahlenformat."},
    {"err_vendor_define", "Der Hersteller Ihres Betriebssystems kann nicht erkannt werden."},
    {"err_opsys_define", "Ihr Betriebssystem kann nicht erkannt werden."},
    {"err_define_osversion", "Die Version Ihres Betriebssystems konnte nicht aus der Datei %s ermittelt werden"},
    {"err_define_os_unameversion",
     "Die Version Ihres Betriebssystems konnte nicht aus der Ausgabe des Programms uname ermittelt werden."},
    {"err_define_osarch", "Die Architektur Ihres Betriebssystems konnte nicht ermittelt werden."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Die Konfigurationsdatei von Velmo Installer enthält einen Fehler."},
    {"err_basepkg_noread", "Interner Fehler: Die Methode readInfo() wird von der Klasse Package nicht unterstützt"},
    {"err_cache_pkgvers", "In der Paketbeschreibung fehlt die Versionsnummer."},
    {"err_cache_semicolon", "Fehlerhafter Eintrag in der Paketbeschreibung: Das zweite Zeichen ist kein Doppelpunkt."},
    {"err_cache_shortline",
     "Fehlerhafte Paketbeschreibung:\n"
     "Eine der Zeilen ist zu kurz für eine Beschreibung."},
    {"err_cache_multitag", "Doppelte Einträge in der Paketbeschreibung."},
    {"err_cache_descend", "Fehlerhafte Paketbeschreibung."},
    {"err_cache_unexpend", "Die Datei ist unvollständig"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum",
     "Die MD5-Summe der neuen Programmdatei von Velmo Installer kann nicht heruntergeladen werden."},
    {"err_selfupg_avail_ver_too_low",
     "Die heruntergeladene Version %s eignet sich nicht für die Installation des ausgewählten Produkts."},
    {"err_unable_to_satisfy_version",
     "Die erforderliche Version '%s' wurde auf dem Server nicht gefunden.\n"
     "Die Ursache kann ein Konfigurationsfehler in der Installationsquelle sein."},
    {"err_self_upgrade_failed", "Die erforderliche Version von Velmo Installer kann nicht bezogen werden: "},
    // Package dependencies.
    {"err_deps_nochance",
     "Die ausgewählten Komponenten können wegen Problemen mit Paketabhängigkeiten nicht installiert werden."},
    {"err_bad_deps",
     "Die ausgewählten Komponenten können wegen Problemen mit Paketabhängigkeiten nicht installiert werden."},
    {"err_deps_badpkg",
     "Die Installation kann erst fortgesetzt werden, wenn das Paket %s aus dem System entfernt wurde."},
    {"err_deps_resolve_build", "Das Paket \"%s\" kann nicht installiert werden."},
    {"err_deps_install_build",
     "Die Abhängigkeit für \"%s\", die\n"
     " das Paket \"%s\" benötigt, konnte nicht aufgelöst werden."},
    // Options files of ports.
    {"err_get_port_version",
     "Die Port-Version kann nicht aus dem Verzeichnis %s ermittelt werden.\n"
     "Das Verzeichnis wurde nicht gefunden."},
    {"err_port_makefile", "Im Port %s wurde kein Makefile gefunden"},
    {"err_pkg_readinfo",
     "Die Beschreibung des Ports %s kann nicht gelesen werden: Unerwartetes Ende der Datenausgabe."},
    {"err_open_port_makefile", "%s kann nicht geöffnet werden"},
    {"err_port_mk_options", "Die Optionsdatei für den Port %s kann nicht geschrieben werden:"},
    {"err_port_mk_options_file", "Die Optionsdatei %s kann nicht erstellt werden"},
    {"err_port_bad_option", "Unerwarteter Optionswert: %s"},
    {"err_options_write", "Beim Schreiben in die Optionsdatei %s ist ein Fehler aufgetreten"},
    // Regular expressions.
    {"err_bad_regexp", "Der reguläre Ausdruck '%s' kann nicht kompiliert werden: %s"},
    {"err_bad_match_arg",
     "Interner Fehler des Installationsprogramms: Statt einer Zeichenkette wurde das Argument NULL angegeben "
     "(Regexp:match(), Zeile 31)."},
    {"err_regexp_nomem", "Nicht genügend Speicher, um einen regulären Ausdruck anzuwenden."},
    {"err_bad_subexpr",
     "Interner Fehler des Installationsprogramms: Der reguläre Ausdruck wurde ohne Teilausdrücke kompiliert "
     "(Regexp::getNumSubexpr(), Zeile 45)."},
    {"err_bad_subexpr2",
     "Interner Fehler des Installationsprogramms: Der reguläre Ausdruck wurde ohne Teilausdrücke kompiliert "
     "(Regexp::matchSub(), Zeile 52)."},
    {"err_regexp_nomem2", "Nicht genügend Speicher, um einen regulären Ausdruck mit Teilausdrücken anzuwenden."},
    {"err_bad_submatch",
     "Die Funktion getMatch ist fehlgeschlagen: Sie akzeptiert nur reguläre Ausdrücke, die mit Teilausdrücken "
     "kompiliert wurden."},
    {"err_badmatch",
     "Interner Fehler des Installationsprogramms: Es gibt keinen erfolgreichen Treffer, aus dem ein Teilausdruck "
     "entnommen werden kann (Regexp::getMatch(), Zeile 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "Die Konfiguration der RPM-Bibliothek konnte nicht gelesen werden."},
    {"err_deb_info_brief",
     "Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
     "Die Ausgabe des Programms dpkg-query konnte nicht gelesen werden."},
    {"err_deb_info_apt_cache",
     "Informationen über das Paket %s konnten nicht aus dem APT-Repository abgerufen werden."},
    {"err_pkg_info_brief", "Informationen über die im System installierten Pakete können nicht abgerufen werden."},
    {"err_rpm_info_brief",
     "Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
     "Die Ausgabe des Programms rpm konnte nicht gelesen werden."},
    {"err_rpm_info_full",
     "Ausführliche Informationen über die im System installierten Pakete können nicht abgerufen werden:"},
    {"err_rpm_info_full_read",
     "Ausführliche Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
     "Die Ausgabe des Programms rpm konnte nicht geöffnet werden."},
    {"err_rpm_info_full_read_done",
     "Ausführliche Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
     "Die Ausgabe des Programms rpm konnte nicht gelesen werden."},
    {"err_msi_info_brief",
     "Informationen über die installierten Windows Installer-Pakete können nicht abgerufen werden."},
    // Separators, versions and component states.
    {"err_spsepval",
     "Syntaxfehler in der Zeile '%s':\n"
     "Trennen Sie die Werte durch Leerzeichen."},
    {"err_empty_version", "Die Version ist nicht angegeben. Fehler in Version, Zeile 91."},
    {"err_unkn_comp_status",
     "Interner Fehler in ComponentsReporter, Zeile 112: unbekannter Installationsstatus einer Komponente."},
    // Ports collection.
    {"err_pupgr_no_port", "Das Programm portupgrade wurde in der Ports-Sammlung nicht gefunden."},
    {"err_no_portbal", "Die Datei %s wurde nicht gefunden."},
    {"err_empty_portbal", "Die Datei %s ist leer."},
    {"err_bad_ports_url",
     "Falsche URL des Ports-Archivs.\n"
     "Geben Sie eine URL wie \"ftp://ftp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\" an."},
    {"err_tmp_portsdir", "Für die Ports-Sammlung konnte kein temporäres Verzeichnis erstellt werden."},
    {"err_unpack_ports", "Die Archivdatei der Ports %s konnte nicht entpackt werden:"},
    {"err_unpack_noports", "Die Archivdatei der Ports %s enthält kein Verzeichnis 'ports'."},
    {"err_ports_makefile", "Die Datei %s/Makefile wurde im entpackten Ports-Archiv nicht gefunden."},
    {"err_cvsup_create", "Die cvsup-Konfigurationsdatei %s konnte nicht aus der Vorlage %s erstellt werden:"},
    {"err_backup_mkconf", "Die Datei /etc/make.conf konnte nicht gesichert werden."},
    {"err_mkconf_tune", "Die Datei /etc/make.conf konnte nicht aktualisiert werden."},
    {"err_mkconf_tmpl_inst", "Die Vorlage make.conf kann nicht nach %s installiert werden"},
    {"err_sysrelease", "Der Release-Stand Ihres Betriebssystems konnte nicht ermittelt werden."},
    {"err_sysrelease2",
     "Der Release-Stand Ihres Betriebssystems ist in der Ausgabe des Programms uname nicht erkennbar."},
    {"err_sysarch", "Die Architektur Ihres Systems konnte nicht ermittelt werden."},
    {"err_pktools_tmpl",
     "Die pkgtools-Konfigurationsdatei konnte nicht erstellt werden:\n"
     "Die Vorlage %s kann nicht geöffnet werden."},
    {"err_pkgtools_wrt",
     "Die pkgtools-Konfigurationsdatei konnte nicht erstellt werden:\n"
     "In die Datei %s kann nicht geschrieben werden."},
    {"err_pkg_tools_mlt",
     "Die pkgtools-Konfigurationsdatei konnte nicht erstellt werden:\n"
     "Die Vorlage %s enthält mehrere Ersetzungen."},
    {"err_pktools_nosubst",
     "Die pkgtools-Konfigurationsdatei konnte nicht erstellt werden:\n"
     "Die Vorlage %s enthält keine Ersetzungen."},
    {"err_pim_install", "Die Datei velmo.install.mk kann nicht in das Zielverzeichnis %s kopiert werden."},
    {"err_cvsuping", "Beim Aktualisieren der Ports-Sammlung mit cvsup ist ein Fehler aufgetreten."},
    {"err_make_idx", "Der Index der Ports-Sammlung konnte nicht erstellt werden."},
    {"err_portopt_get", "Die Standardwerte der Optionen des Ports %s konnten nicht abgerufen werden"},
    {"err_port_idx", "Der Index der Ports-Sammlung konnte nicht gelesen werden."},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "Syntaxfehler in der Datei %s:\n"
     "%s"},
    {"err_inf3_root", "In der Datei %s wurde kein XML-Wurzelelement gefunden"},
    {"err_inf3_nonprod",
     "Syntaxfehler in der Datei %s:\n"
     "Das Wurzelelement hat einen falschen Namen."},
    {"err_inf3_noid", "Das Attribut 'id' des Wurzelelements wurde in der Datei %s nicht gefunden"},
    {"err_prod_keypkg", "Die Liste der Schlüsselpakete des Produkts wurde in der Datei %s nicht gefunden"},
    {"err_inf3_norel", "In der Datei %s gibt es keine Liste der Release-Versionen des Produkts"},
    {"err_inf3_relid", "Das Release-Attribut 'id' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_relname", "Das Release-Attribut 'name' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_relver", "Das Release-Attribut 'version' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_upgalw",
     "Das Release-Attribut 'upgrade_allowed_from' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_vndr", "Das Build-Attribut 'os_vendor' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_osname", "Das Build-Attribut 'os_name' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_osver", "Das Build-Attribut 'os_version' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_osarch", "Das Build-Attribut 'os_arch' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_inf3_bcfg", "Das Build-Attribut 'config' wurde in der Datei %s nicht gefunden, an der Stelle %s"},
    {"err_missing_attr", "Das Attribut %s wurde nicht gefunden."},
    {"err_inf_fname", "Das Build-Attribut 'config' ist leer."},
    {"err_config_parse",
     "Syntaxfehler in der Datei %s:\n"
     "%s"},
    {"err_binf3_build", "Das Wurzelelement in der Datei %s hat einen falschen Namen"},
    {"err_ports_file", "Die Liste der Ports-Archive wurde in der Datei %s nicht gefunden"},
    {"err_binf3_comps", "Die Liste der Produktkomponenten wurde in der Datei %s nicht gefunden"},
    {"err_binf3_compkey", "Die Liste der Schlüsselpakete der Komponente %s ist leer."},
    {"err_binf3_nocomps2", "Die Liste der Produktkomponenten ist leer."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "Die Komponente %s ist bereits installiert."},
    {"err_comp_uninstall_not_supported", "Die Komponente %s kann nicht entfernt werden."},
    {"err_comp_notavail", "Die Komponente %s ist nicht verfügbar."},
    {"err_comp_required",
     "Die Komponente %s kann nicht ausgeschlossen werden:\n"
     "Sie ist eine erforderliche Komponente."},
    {"err_comprem_required",
     "Die Komponente %s kann nicht entfernt werden:\n"
     "Sie ist eine erforderliche Komponente."},
    {"err_no_comps_selected", "Es wurden keine Komponenten zur Installation ausgewählt."},
    {"err_no_inst_types", "Ein Installationstyp kann nur für ein noch nicht installiertes Produkt gewählt werden."},
    {"err_no_diskspace",
     "Im Verzeichnis %s ist nicht genügend freier Speicherplatz vorhanden. Sie müssen %s Megabyte freigeben."},
    {"err_misheaders",
     "Die Konfigurationsdateien %s und %s von Velmo Installer enthalten Paketlisten, die nicht übereinstimmen."},
    {"err_mispkg",
     "Das Paket %s wurde in keinem der Paket-Repositorys gefunden und kann daher nicht installiert werden."},
    {"err_incompatible_products", "Die Produkte '%s' und '%s' können nicht auf demselben Server installiert werden."},
    {"err_build_incomp", "Die Build-Version, die Sie installieren wollten, passt nicht zu Ihrem Betriebssystem."},
    // Downloads and package-source lists.
    {"err_curl_init", "Die Bibliothek 'curl' konnte nicht initialisiert werden."},
    {"err_library_missing", "Die Bibliothek %1% konnte nicht geladen werden. Installieren Sie das Paket, das sie mitbringt (%2% unter Debian und Ubuntu), und starten Sie das Installationsprogramm erneut."},
    {"err_srcs_empty",
     "Es können keine Pakete abgerufen werden, weil Sie nicht angegeben haben, woher Pakete heruntergeladen "
     "werden sollen."},
    {"err_source_unreadable",
     "Die Installationsquelle %s kann nicht gelesen werden. Geben Sie die Quelle mit --source <URL oder Verzeichnis "
     "mit products.inf3> an."},
    {"err_curl_setup", "Die Bibliothek 'curl' konnte nicht für das Herunterladen des Pakets eingerichtet werden."},
    {"err_pkg_dwnld",
     "Die Datei %s konnte nicht heruntergeladen werden:\n"
     "%s"},
    {"err_srclist_restore", "Die Datei %s kann nicht aus einer Sicherung wiederhergestellt werden:"},
    {"err_srclist_backup", "Die Datei %s konnte nicht gesichert werden:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "Der Befehl `/usr/bin/dpkg --add-architecture %s` konnte nicht ausgeführt werden"},
    {"err_dpkg_arch_register",
     "Die Architektur %s kann nicht hinzugefügt werden. Bitte führen Sie den Befehl `/usr/bin/dpkg "
     "--add-architecture %s` manuell aus und starten Sie die Installation oder das Upgrade neu."},
    {"err_aptget_update_exec", "Die Paketlisten konnten nicht mit dem Programm apt-get aktualisiert werden."},
    {"err_misfile", "Die Datei %s wurde nicht gefunden."},
    {"err_mk5check",
     "Die MD5-Prüfsumme der Datei %s stimmt nicht mit dem in der Konfigurationsdatei angegebenen Wert überein."},
    {"err_no_apt", "Das Programm 'apt' wurde im System nicht gefunden."},
    {"err_debinstall", "Beim Versuch, Pakete zu installieren, ist ein Fehler aufgetreten."},
    {"err_deb_inst_exec", "Ein Befehl zur Paketinstallation konnte nicht ausgeführt werden."},
    {"err_deb_options", "Die Standardoptionen der Installation können nicht an die Pakete übergeben werden."},
    {"err_debconf_exec", "Das Programm debconf-set-selections konnte nicht ausgeführt werden."},
    {"err_rmhold", "Das Paket %s kann nicht entfernt werden, weil Sie das System angewiesen haben, dies nicht zu tun."},
    {"err_downgrade",
     "Auf Ihrem System ist eine neuere Version des Pakets %s installiert.\n"
     "Die Installation wird nicht fortgesetzt.\n"
     " \n"
     "Offenbar haben Sie die neuesten Pakete von der Website des Herstellers Ihres\n"
     "Betriebssystems installiert. Damit die Produktpakete erfolgreich installiert \n"
     "werden, müssen Sie Velmo Installer auf das Paket-Repository des Herstellers\n"
     "verweisen. Erstellen Sie dazu im Verzeichnis /root/ auf dem Server eine Textdatei\n"
     "mit dem Namen .setwrightrc und fügen Sie ihr die folgende Zeile hinzu:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "Ersetzen Sie dabei <type> durch den Wert \"repomd\", <priority> durch eine Zahl\n"
     "von 1 bis 999 (999 ist die höchste Priorität) und <url> durch die URL der\n"
     "Update-Quelle des Herstellers. Die Werte <username> und <password> sind nur\n"
     "erforderlich, wenn die Website des Herstellers eine Authentifizierung verlangt.\n"
     "Speichern Sie die Datei, beenden Sie den Texteditor und führen Sie dann\n"
     "Velmo Installer erneut aus."},
    {"err_hold_replace",
     "Das Paket %s kann nicht ersetzt werden, weil Sie das System angewiesen haben, dies nicht zu tun."},
    {"err_kernel_depsproblem", "Das Kernel-Paket kann nicht installiert werden."},
    {"err_inst_rpms_cmd", "Bei der Installation der RPM-Pakete ist ein Fehler aufgetreten."},
    {"err_inst_rpms_cmd_exec", "Der Befehl zur Installation der RPM-Pakete konnte nicht ausgeführt werden."},
    {"err_inst_msh", "Bei der Installation der Windows Installer-Pakete ist ein Fehler aufgetreten."},
    {"err_inst_shpkg", "Bei der Installation des Pakets %s ist ein Fehler aufgetreten."},
    {"err_exec_shpkg", "Das Installationsskript eines Pakets konnte nicht ausgeführt werden."},
    {"err_unkn_pkgtype", "Interner Fehler in Installer, Zeile 251: unbekannter Pakettyp."},
    {"err_rpmtrans_pipe",
     "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
     "Eine Pipe konnte nicht erstellt werden: %s"},
    {"err_rpmtrans_fork",
     "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
     "Ein Fork-Vorgang ist fehlgeschlagen: %s"},
    {"err_rpmtrans_noblock",
     "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
     "Eine Pipe konnte nicht in den nicht blockierenden Modus geschaltet werden:\n"
     "%s"},
    {"err_rpmtrans_read",
     "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
     "Die Ausgabe des Transaktionsprozesses konnte nicht gelesen werden."},
    {"err_rpmtrans_sig",
     "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
     "Der Transaktionsprozess wurde durch ein Signal beendet."},
    {"err_rpmtrans_failed", "Die RPM-Transaktion ist fehlgeschlagen."},
    {"err_prep_group",
     "Die angeforderten Pakete können wegen Problemen mit Paketabhängigkeiten nicht installiert werden."},
    {"err_port_inst", "Bei der Installation eines Pakets aus dem Port %s sind Fehler aufgetreten."},
    {"err_port_inst_exec", "Der Befehl zur Installation eines Pakets aus dem Port %s konnte nicht ausgeführt werden."},
    {"err_unkn_pkgsys", "Interner Fehler in main, Zeile 144: unbekanntes Paketsystem."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "Sie haben eine zusätzliche Quelle falsch angegeben."},
    {"err_date_get", "Das aktuelle Datum konnte nicht ermittelt werden."},
    {"err_undef_wmode", "Interner Fehler in main, Zeile 348: unbekannter Betriebsmodus."},
    // Release and product selection.
    {"err_rel_notfound",
     "Die angegebene Release-Version ist auf dem Server nicht vorhanden.\n"
     "Welche Release-Versionen verfügbar sind, erfahren Sie, wenn Sie Velmo Installer mit der Option "
     "--show-releases oder dem Befehl 'list' ausführen."},
    {"err_rel_notsuit", "Die ausgewählte Release-Version passt nicht zu den auf Ihrem Server installierten Produkten."},
    {"err_rel_notsupp", "Die ausgewählte Release-Version ist für Ihr Betriebssystem nicht verfügbar."},
    {"err_no_prod_rel_id_advice",
     "Führen Sie Velmo Installer mit der Option --show-releases oder dem Befehl 'list' aus, um die Liste der "
     "Produkte und ihrer neuesten zur Installation verfügbaren Releases zu erhalten. Mit der Option "
     "--show-all-releases oder dem Befehl 'list-all' erhalten Sie die Liste aller Produkte und ihrer Releases in "
     "der Installationsquelle."},
    {"err_no_product_id", "In der Installationsquelle gibt es kein Produkt mit der ID '%s'."},
    {"err_no_release_id", "In der Installationsquelle gibt es kein Release mit der ID '%s' des Produkts '%s'."},
    {"err_rel_nocurrent",
     "Die derzeit installierte Version des Produkts mit der ID '%s' ist in der Installationsquelle nicht mehr "
     "verfügbar.\n"
     "Bitte führen Sie ein Upgrade auf die nächste verfügbare Produktversion durch, um Software-Updates zu "
     "erhalten."},
    {"err_prod_nocurrent", "Das Produkt '%s' ist noch nicht installiert."},
    {"err_no_command",
     "Es wurde keine Befehlsoption angegeben.\n"
     "Die Liste der Befehlsoptionen erhalten Sie, wenn Sie Velmo Installer mit der Option --help-options "
     "ausführen."},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "Die Installation wurde auf Wunsch eines Benutzers angehalten. "},
    {"err_kern_inst",
     "Die Installation erfordert ein Update des Betriebssystemkernels.\n"
     "Damit das Installationsprogramm Kernel-Pakete installieren darf, führen Sie es mit der Option "
     "--allow-kernel-install aus."},
    {"err_no_space",
     "Das Herunterladen der Dateien vom Server erfordert mehr freien Speicherplatz, als im Verzeichnis %s "
     "vorhanden ist.\n"
     "Sie müssen Speicherplatz freigeben."},
    {"err_no_space2",
     "Die Datei konnte nicht heruntergeladen werden, vermutlich wegen zu wenig freien Speicherplatzes.\n"},
    {"err_mirr_src", "Geben Sie einen entfernten Server an, den Sie spiegeln möchten."},
    {"err_build_notfound",
     "Der angegebene Build des Produkts ist nicht verfügbar.\n"
     "Geben Sie mit der Option --mirror-os einen anderen Build an."},
    {"err_mirror_distfiles", "Die Distributionsdateien der Ports konnten nicht gespiegelt werden."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "Die Konfigurationsdatei %s des Installationsprogramms kann nicht gelesen werden."},
    {"err_mirror_order",
     "Die Optionen wurden in der falschen Reihenfolge angegeben.\n"
     "Geben Sie zuerst mit der Option --select-release-id die Release-Version an und dann mit der Option "
     "--mirror-os, welche Builds heruntergeladen werden sollen."},
    {"err_unkn_option",
     "Es wurde eine unbekannte Option angegeben. Führen Sie Velmo Installer mit der Option --help-options aus, um "
     "die Optionen der verwendeten optionsbasierten Oberfläche zu sehen."},
    {"err_unkn_arg",
     "Fehler beim Auswerten der Befehlszeile: Nach den Optionen dürfen keine weiteren Argumente folgen.\n"
     "Nach der letzten Option wurden folgende Argumente gefunden:\n"},
    {"err_cmd_override",
     "Es wurde eine falsche Kombination von Optionen angegeben.\n"
     "Die Optionen %s und %s können nicht zusammen verwendet werden.\n"
     "Einzelheiten finden Sie auf der Hilfeseite des Installationsprogramms (führen Sie Velmo Installer mit der "
     "Option --help-options aus)."},
    {"err_bool_val",
     "Der falsche Wert '%s' wurde für den Parameter '%s' angegeben.\n"
     "Sie können für diesen Parameter nur die Werte 'yes' oder 'no' verwenden."},
    {"err_rc_syntax", "Syntaxfehler in der Konfigurationsdatei von Velmo Installer:"},
    {"err_rc_param", "Unbekannter Parameter in der rc-Datei: "},
    {"err_rc_line",
     "'%s'\n"
     "Alle Zeilen müssen das Format 'parameter_name=parameter_value' haben."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "Das Gleichheitszeichen (=) fehlt.\n"
     "Alle Zeilen müssen das Format 'parameter_name=parameter_value' haben."},
    {"err_rc_value",
     "'%s' - der Wert des Parameters fehlt.\n"
     "Alle Zeilen müssen das Format 'parameter_name=parameter_value' haben."},
    {"err_bad_src_nargs", "Sie müssen entweder drei oder fünf Parameter angeben."},
    {"err_src_args", "Fehlerhafte Angabe einer zusätzlichen Quelle: '%s'"},
    {"err_src_priority",
     "Mit der Option --add-source wurde eine zusätzliche Quelle falsch angegeben:\n"
     "Sie müssen eine Priorität im Bereich von 1 bis 999 angeben."},
    {"err_src_xmlblist",
     "Die Optionen --enable-xml-output und --show-os-list können nicht gleichzeitig verwendet werden."},
    // Checksums and the RPM library.
    {"err_md5_pre", "Die MD5-Prüfsumme der Datei %s kann nicht berechnet werden."},
    {"err_rpmdb_open", "Die RPM-Datenbank kann nicht geöffnet werden."},
    {"err_pkgopen", "Das Paket %s kann nicht installiert werden, weil das Öffnen der Paketdatei fehlgeschlagen ist."},
    {"err_pkgread_rpmts",
     "Das Paket %s kann nicht installiert werden, weil das Lesen des Paketkopfs fehlgeschlagen ist."},
    {"err_pkg_instadd",
     "Das Paket %s kann nicht installiert werden, weil es nicht zur RPM-Transaktion hinzugefügt werden konnte."},
    {"err_rpmtrans_check", "Die Prüfung der RPM-Transaktion hat Probleme mit Paketabhängigkeiten gefunden."},
    {"err_rpmtrans_err", "Während der RPM-Transaktion sind Fehler aufgetreten."},
    {"err_pkgread", "Die Paketdatei %s konnte nicht gelesen werden."},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "Die Datei %s kann nicht entpackt werden:"},
    {"err_repodata_badnumber", "Ungültiges Zahlenformat in der Datei %s,  %s."},
    {"err_ungzip_repodata_filelist", "Die Datei %s kann nicht entpackt werden:"},
    {"err_repodata_sync",
     "Die repodata-Konfigurationsdateien %s und %s enthalten Paketlisten, die nicht übereinstimmen."},
    {"err_repodata_sync2",
     "Die repodata-Konfigurationsdateien %s und %s enthalten Paketlisten, die nicht übereinstimmen."},
    {"err_repodata_depname",
     "Fehler im repodata-Repository '%s'.\n"
     "Ein Abhängigkeitsname fehlt."},
    {"err_repodata_badcond",
     "Fehler im repodata-Repository '%s': Unbekannte Bedingung '%s' in der Beschreibung einer Abhängigkeit."},
    {"err_repodata_checksum_type",
     "Die Datei %s des yum-Repositorys '%s' kann nicht geprüft werden: repodata/repomd.xml gibt ihre Prüfsumme im "
     "unbekannten Typ '%s' an."},
    {"err_repodata_open_checksum_type",
     "Die Datei %s des yum-Repositorys '%s' kann nicht geprüft werden: repodata/repomd.xml gibt die Prüfsumme ihres "
     "entpackten Inhalts im unbekannten Typ '%s' an."},
    {"err_repodata_checksum_mismatch",
     "Die Datei %s des yum-Repositorys '%s' stimmt nicht mit ihrer Prüfsumme in repodata/repomd.xml überein (%s %s, "
     "die Datei hat %s). Sie wurde möglicherweise auf dem Mirror oder unterwegs verändert; nichts davon wird "
     "verwendet."},
    {"err_repodata_open_checksum_mismatch",
     "Der entpackte Inhalt der Datei %s des yum-Repositorys '%s' stimmt nicht mit seiner Prüfsumme in "
     "repodata/repomd.xml überein (%s %s, der Inhalt hat %s). Er wurde möglicherweise auf dem Mirror oder unterwegs "
     "verändert; nichts davon wird verwendet."},
    {"err_repodata_no_checksum",
     "Warnung: repodata/repomd.xml des yum-Repositorys '%s' gibt keine Prüfsumme für %s an; die Datei wird ungeprüft "
     "verwendet."},
    {"err_syscache_open", "Die Datei %s konnte nicht geöffnet werden."},
    {"err_syscache_read", "Die Paketbeschreibungen konnten nicht aus der Datei %s gelesen werden."},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "Interner Fehler in SourceSysStd, Zeile 36: Das Objekt ComponentManager fehlt."},
    {"err_bad_prodverfile", "Fehler in der Produktbeschreibungsdatei %s."},
    {"err_user_lost", "Sie haben Ihre Sitzung soeben mit Strg + D beendet."},
    {"err_bad_keypackages",
     "Die Liste der Schlüsselpakete der Produktkomponente '%s' konnte nicht zusammengestellt werden."},
    {"err_holdpkgs_list",
     "Für den Parameter HOLD_PACKAGES wurden in der Konfigurationsdatei des Installationsprogramms falsche Werte "
     "angegeben."},
    {"err_pupgr_port_old",
     "Die Ports-Sammlung auf Ihrem System ist veraltet.\n"
     "Sie stellt das Programm portupgrade in Version %s bereit; für die Installation des Produkts ist jedoch "
     "Version %s oder höher erforderlich."},
    {"err_sysports_install", "Die Ports-Sammlung des Systems konnte nicht installiert werden."},
    {"err_prodports_install", "Die mit dem Produkt gelieferte Ports-Sammlung konnte nicht installiert werden."},
    {"err_show_pkglist", "Die Liste der Pakete kann nicht angezeigt werden."},
    // File operations.
    {"err_mkdir", "Das Verzeichnis %s konnte nicht erstellt werden: %s"},
    {"err_empty_comp", "Die Komponente %s enthält keine Pakete."},
    {"err_rmfile1", "Die Datei %s kann nicht gelöscht werden, weil %s ein Verzeichnis ist."},
    {"err_rmfile2", "Die Datei %s kann nicht gelöscht werden: %s"},
    {"err_rmdir", "Das Verzeichnis %s kann nicht gelöscht werden: %s"},
    {"err_rename", "Die Datei %s kann nicht in %s umbenannt werden: %s"},
    {"err_copy1", "Die Datei %s kann nicht kopiert werden, weil es keine solche Datei gibt."},
    {"err_copy2", "Die Datei %s kann nicht kopiert werden, weil %s ein Verzeichnis und keine Datei ist."},
    {"err_copy3",
     "Die Datei %s kann nicht nach %s kopiert werden, weil eine Datei mit diesem Namen bereits vorhanden ist."},
    {"err_opendir", "Das Verzeichnis %s konnte nicht geöffnet werden: %s."},
    {"err_fileread1", "Die Datei %s konnte nicht geöffnet werden: %s."},
    {"err_filewrite1", "Die Datei %s konnte nicht zum Schreiben geöffnet werden: %s."},
    {"err_fileread2", "Die Datei %s konnte nicht gelesen werden: %s."},
    {"err_filewrite2", "In die Datei %s konnte nicht geschrieben werden: %s."},
    // Package tools.
    {"err_deb_initobj", "Interner Fehler: inkompatibler Typ des Systemkonfigurators."},
    {"err_pkginst_up2date", "Das Programm up2date konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_up2date_exec", "Das Programm up2date konnte nicht ausgeführt werden."},
    {"err_up2date_configure_failed", "Das Programm up2date konnte nicht konfiguriert werden."},
    {"err_yum_not_found", "Das Programm Yum ist auf Ihrem System nicht installiert."},
    {"err_yum_version_unsupported",
     "Es wurde eine nicht unterstützte Version von Yum erkannt (mindestens 3.2.22 ist erforderlich).\n"
     "Die Installation wird nicht fortgesetzt.\n"
     "Bitte installieren Sie die neuesten Updates auf Ihrem System und versuchen Sie es erneut."},
    {"err_yum_no_repos", "Es gibt keine aktivierten Yum-Repositorys. Eine Installation ist nicht möglich."},
    {"err_pkginst_yum", "Das Programm Yum konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_yum_exec", "Das Programm Yum konnte nicht ausgeführt werden."},
    {"err_zypper_not_found", "Das Programm Zypper ist auf Ihrem System nicht installiert."},
    {"err_zypper_version_unsupported",
     "Es wurde eine nicht unterstützte Version von Zypper erkannt (mindestens 0.11.6 ist erforderlich).\n"
     "Die Installation wird nicht fortgesetzt"},
    {"err_addrepo_zypper", "Zypper konnte kein Paket-Repository hinzugefügt werden."},
    {"err_pkginst_zypper", "Das Programm Zypper konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_zypper_exec", "Das Programm Zypper konnte nicht ausgeführt werden."},
    {"err_installation_stopped", "Die Installation wird nicht fortgesetzt"},
    {"err_installation_stopped_apt_error", "apg-get ist mit der folgenden Meldung fehlgeschlagen:"},
    {"err_noquote_closed", "Es wurde kein schließendes Anführungszeichen gefunden."},
    {"err_open_missingdir", "Das Verzeichnis %s wurde nicht gefunden."},
    {"err_prodpkg_read", "Die Informationen über die Produktpakete konnten nicht gelesen werden."},
    {"err_sysconf_init", "Interner Fehler: falsche Reihenfolge der aufgerufenen Funktionen."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent hat keine Daten zurückgegeben."},
    {"err_kxag_error", "KXAgent hat einen Fehler gemeldet."},
    {"err_kxag_emptysys", "KXAgent hat eine leere Beschreibung des Systems zurückgegeben."},
    {"err_kxag_sendrq", "Eine Anfrage an KXAgent konnte nicht gesendet werden: %s."},
    {"err_kxag_recvans", "Von KXAgent konnte keine Antwort empfangen werden: %s."},
    {"err_kxag_parseans", "Die Antwort von KXAgent konnte nicht ausgewertet werden."},
    {"err_kxag_badans", "Die Antwort von KXAgent ist fehlerhaft."},
    {"err_kxag_unknans", "KXAgent hat eine unbekannte Antwort zurückgegeben."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "Die Vorlage der Konfigurationsdatei %s wurde nicht gefunden."},
    {"err_download_mkdir", "Das Verzeichnis %s kann nicht erstellt werden."},
    {"err_chk_exclusive", "Es kann nicht geprüft werden, ob eine andere Kopie von Velmo Installer ausgeführt wird."},
    {"err_std_fn_not_match_re", "Fehlerhafter Name der Paketdatei %s."},
    {"err_no_pkg_local_src", "Das Paket wurde in der lokalen Paketquelle nicht gefunden."},
    {"err_timezone_not_configured",
     "Auf Ihrem System ist keine Zeitzone konfiguriert. Konfigurieren Sie die Zeitzone und führen Sie Velmo "
     "Installer erneut aus."},
    {"err_util_exec", "Bei der Ausführung des Programms %s ist ein Fehler aufgetreten."},
    {"err_component_not_resolved", "In Velmo Installer ist ein interner Fehler aufgetreten, Component, Zeile 47."},
    // Values of component settings.
    {"err_not_float_number",
     "Der angegebene Wert ist keine Zahl. Sie können nur Ziffern und einen Dezimalpunkt verwenden."},
    {"err_not_email", "Geben Sie eine gültige E-Mail-Adresse an, zum Beispiel admin@example.com"},
    {"err_not_domain", "Geben Sie einen gültigen Domänennamen an, zum Beispiel example.com"},
    {"err_not_hostname", "Geben Sie einen gültigen Hostnamen an, zum Beispiel host.example.com"},
    {"err_not_url", "Geben Sie eine URL in der Form protocol://path an"},
    {"err_passwds_missmatch", "Die angegebenen Kennwörter stimmen nicht überein"},
    {"err_passwd_empty", "Das Kennwort darf nicht leer sein."},
    {"err_file_create", "Die Datei %s kann nicht erstellt werden"},
    {"err_ssl_strong_recomended",
     "Warnung: Wir empfehlen, sich über eine sichere Verbindung mit dem webbasierten\n"
     "Installationsassistenten zu verbinden, damit Ihr Administratorkennwort nicht\n"
     "abgefangen werden kann. Führen Sie dazu installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem aus, wobei /root/my_server_cert.pem der Pfad zu dem\n"
     "SSL-Zertifikat ist, mit dem Sie die Verbindungen zu Velmo sichern möchten.\n"
     "Das kann ein gültiges, von einer Zertifizierungsstelle erworbenes SSL-Zertifikat\n"
     "oder ein selbstsigniertes SSL-Zertifikat sein.\n"
     "Wenn Sie die Sicherheitsrisiken kennen und Ihre Verbindung nicht sichern möchten,\n"
     "führen Sie den folgenden Befehl aus:\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_param_invalid", "Die Einstellung '%s' kann wegen eines falschen Werts ('%s') nicht angewendet werden"},
    {"err_opt_setting_required",
     "Die Einstellung '%1%' (%2%) des Produkts '%3%' benötigt einen Wert. Geben Sie ihn mit %4% %1%=<Wert> an."},
    {"param_path_not_valid", "Der angegebene Pfad ist ungültig."},
    {"param_path_not_full", "Der angegebene Pfad ist nicht vollständig. Bitte geben Sie einen vollständigen Pfad an."},
    {"param_path_not_directory", "Der angegebene Pfad ist kein Verzeichnis."},
    {"param_path_contains_invalid_characters",
     "Der angegebene Pfad enthält nicht unterstützte Zeichen. Nur Zeichen des lateinischen Alphabets werden "
     "unterstützt."},
    {"param_path_not_exists", "Der angegebene Pfad ist nicht vorhanden."},
    {"param_password_too_short",
     "Das angegebene Kennwort ist zu kurz. Das Kennwort muss mindestens %s Zeichen lang sein."},
    {"param_password_too_long",
     "Das angegebene Kennwort ist zu lang. Das Kennwort darf höchstens %s Zeichen lang sein."},
    {"param_password_contains_invalid_characters", "Das angegebene Kennwort enthält nicht unterstützte Zeichen."},
    {"param_password_policy_not_valid", "Das angegebene Kennwort ist ungültig."},
    {"param_password_policy_too_short",
     "Das angegebene Kennwort erfüllt die Anforderungen der Kennwortrichtlinie nicht, weil es zu kurz ist."},
    {"param_password_policy_too_long",
     "Das angegebene Kennwort erfüllt die Anforderungen der Kennwortrichtlinie nicht, weil es zu lang ist."},
    {"param_password_policy_too_simple",
     "Das angegebene Kennwort erfüllt die Anforderungen der Kennwortrichtlinie nicht, weil es nicht komplex genug "
     "ist."},
    {"param_password_validation_failed",
     "Das angegebene Kennwort konnte aus unbekanntem Grund nicht überprüft werden."},
    {"param_integer_not_number", "Geben Sie eine ganze Zahl an."},
    {"param_integer_range", "Geben Sie eine ganze Zahl von %s bis %s an."},
    {"param_integer_min", "Geben Sie eine ganze Zahl an, die nicht kleiner als %s ist."},
    {"param_integer_max", "Geben Sie eine ganze Zahl an, die nicht größer als %s ist."},
    {"param_float_range", "Geben Sie eine Zahl von %s bis %s an."},
    {"param_float_min", "Geben Sie eine Zahl an, die nicht kleiner als %s ist."},
    {"param_float_max", "Geben Sie eine Zahl an, die nicht größer als %s ist."},
    {"param_string_too_short", "Der Wert ist zu kurz. Er muss mindestens %s Zeichen lang sein."},
    {"param_string_too_long", "Der Wert ist zu lang. Er darf höchstens %s Zeichen lang sein."},
    {"param_string_not_matching", "Der Wert enthält Zeichen, die hier nicht zulässig sind."},
    {"param_bool_words", "Antworten Sie mit yes oder no (auch y, n, true oder false)."},
    {"param_enum_choices", "Wählen Sie einen dieser Werte: %s."},
    // Actions and examination.
    {"err_prep_actions_failed",
     "Bei der Ausführung der PREP-Aktionen der Installation ist ein Fehler aufgetreten (Einzelheiten im "
     "Protokoll). Die Installation wurde rückgängig gemacht."},
    {"err_post_actions_failed",
     "Bei der Ausführung der POST-Aktionen der Installation ist ein Fehler aufgetreten (Einzelheiten im "
     "Protokoll)."},
    {"err_examine_launch_failed", "Das Prüfskript '%s' konnte nicht gestartet werden."},
    {"err_examine_stopped",
     "\n"
     " Beheben Sie alle gefundenen Probleme und führen Sie Velmo Installer erneut aus."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom ist im nicht interaktiven Modus nicht zulässig. Für eine benutzerdefinierte "
     "Installation verwenden Sie die Option --install-component."},
    {"err_not_root", "Velmo Installer muss mit root-Rechten ausgeführt werden."},
    {"err_radiogroup_multiselect",
     "Die Komponenten %s und %s gehören zur selben Optionsgruppe und können nicht gleichzeitig ausgewählt werden."},
    {"err_retry_arg", "Falsches Argument für die Option %s: Es muss eine positive ganze Zahl sein"},
    {"err_no_installed_product",
     "Auf dem System sind keine Produkte installiert. Die Installation wird nicht fortgesetzt."},
    {"err_ext_catalog_feed_dwnld",
     "Der Feed des Erweiterungskatalogs konnte nicht von der URL %s heruntergeladen werden:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Der Feed des Erweiterungskatalogs konnte nicht ausgewertet werden: %s."},
    {"err_ext_catalog_feed_parse_item",
     "Ein Eintrag des Feeds des Erweiterungskatalogs konnte nicht ausgewertet werden: %s."},
    {"err_ext_catalog_collect_packages",
     "Die Pakete des Erweiterungskatalogs konnten nicht zusammengestellt werden: %s."},
    // Command line.
    {"err_cmd_upgrade_no_smth", "Der Befehl 'upgrade' erfordert die ausdrückliche Angabe des Release. "},
    {"err_cmd_upgrade_no_product",
     "Fügen Sie zunächst der Befehlszeile die ID des Produkts hinzu, auf das Sie ein Upgrade durchführen möchten; "
     "Sie finden sie in der obigen Tabelle oder in der Ausgabe des Befehls 'list'."},
    {"err_cmd_upgrade_no_release",
     "Stellen Sie sicher, dass entweder Produkt-ID und Release-Version oder die Release-ID in der Befehlszeile "
     "stehen. Mögliche Werte finden Sie in der obigen Tabelle oder in der Ausgabe des Befehls 'list'."},
    {"err_opt_conflict", "Die Optionen '--%s' und '--%s' können nicht zusammen angegeben werden"},
    {"err_opt_requires", "Die Option '--%s' erfordert die Angabe der Option '--%s'"},
    {"err_opt_list_requires_exact_release",
     "Die Optionen --presets, --components und --options erfordern die genaue Angabe eines Release, entweder als "
     "Release-ID oder als Produkt-ID und Version"},
    {"err_opt_version_requires_prod_id",
     "Zusammen mit der Version '%s' muss eine Produkt-ID angegeben werden, um ein Release festzulegen"},
    {"err_opt_no_rel_for_version_in_prod_id", "Das Release mit der Version '%s' wurde im Produkt '%s' nicht gefunden"},
    {"err_opt_no_rel_id", "Das Release mit der ID '%s' wurde nicht gefunden"},
    {"err_opt_only_prod_id_selector", "Für den Befehl '%s' ist nur der Selektor der Produkt-ID zulässig."},
    {"err_opt_no_installed_prods",
     "Auf dem System sind keine Produkte installiert. Verwenden Sie den Befehl 'install', um ein Produkt zu "
     "installieren."},
    {"err_opt_panel_only_requires_velmo",
     "Die Option --panel-only erfordert als Selektor der Produkt-ID '%s', angegeben wurde: '%s'"},
    {"err_opt_need_prod_id",
     "Geben Sie das zu ändernde Produkt an, indem Sie der Befehlszeile einen Selektor der Produkt-ID hinzufügen. "
     "Derzeit sind folgende Produkte installiert: %s."},
    {"err_opt_unknown_command",
     "Unbekannter Befehl: %s\n"
     "Verwenden Sie den Befehl 'help' ohne Argumente, um die Liste der verfügbaren Befehle zu erhalten."},
    {"err_opt_parse_add",
     "Führen Sie Velmo Installer mit den Optionen 'help %s -v' aus, um Einzelheiten zu den Optionen dieses Befehls "
     "zu erhalten."},
    {"err_opt_selector_no_match",
     "Der Selektor '%s' passt zu keiner Produkt-ID, Release-ID, Release-Stufe oder Release-Version. "},
    {"err_opt_selector_ambigous", "Der Selektor '%s' ist mehrdeutig. "},
    {"err_opt_selector_use_list",
     "Verwenden Sie den Befehl 'list' oder 'list-all', um die bekannten Einträge aufzulisten."},
    {"err_opt_selector_multiple_prod_ids", "Es können nicht mehrere Produkte gleichzeitig ausgewählt werden: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Es können nicht mehrere Release-IDs gleichzeitig ausgewählt werden: %s. "},
    {"err_opt_selector_multiple_versions", "Es können nicht mehrere Versionen gleichzeitig ausgewählt werden: %s. "},
    {"err_opt_selector_rel_id_and_version",
     "Release-ID '%s' und Version '%s' können nicht gleichzeitig ausgewählt werden. "},
    {"err_opt_selector_only_one", "Bitte geben Sie in der Befehlszeile nur eines davon an."},
    {"err_opt_show_options_wo_components", "Die Option --show-options wird nur mit --show-components verwendet"},
    {"err_opt_repatch_skip_patch_conflict",
     "Die Optionen --reinstall-patch (oder --repatch) und --skip-patch schließen sich gegenseitig aus"},
    {"err_opt_int_uninst_wo_rm_everything",
     "Die Option --interactive-uninstall wird nur mit --remove-everything verwendet"},
    {"err_prod_ver_already_installed",
     "Version %s des Produkts '%s' ist bereits installiert. Verwenden Sie den Befehl 'update', um sie zu "
     "aktualisieren, oder den Befehl 'add', um weitere Komponenten zu installieren."},
    // The installer's own checks.
    {"err_unsafe_file_name", "Der Dateiname '%s' aus der Installationsquelle führt aus dem Zielverzeichnis heraus."},
    {"err_ext_install_failed", "Die Erweiterungspakete konnten nicht installiert oder aktualisiert werden:"},
};
}  // namespace

// Copies the rows into the caller's catalog through operator[], which adds a missing key and
// overwrites an existing one. Keys that the table lacks are left untouched, so English texts show
// through only if they were filled in beforehand; filling English afterwards would replace the
// German. For example, a catalog already holding err_not_root and one key unknown here ends with
// the German err_not_root and the other text unchanged. The row count is deduced from the array
// type, so a new row needs no change here. Running it twice gives the same catalog as running it
// once.
void fill_catalog_de_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
