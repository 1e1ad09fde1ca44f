// Polish texts of the error catalog.
#include "messages/CatalogTables.h"

namespace {
// Pairs message keys with Polish texts, which the function at the end loads into a catalog passed
// in by the caller. Keys are lookup names and stay untranslated. Placeholders belong to the text's
// contract: plain %s slots are filled by position, so in err_copy3 the source path must stay
// before the target, while err_library_missing and err_opt_setting_required use numbered slots,
// where %1% can repeat or move. Adjacent literals join with no separator, so a wrapped sentence
// needs its space inside the quotes. Trailing spaces and newlines, as in err_rc_param, are part of
// the text. Rows are not strictly sorted: err_library_missing sits between err_curl_init and
// err_curl_setup.
const CatalogEntry table[] = {
    {"err_aptget_update_exec", "Nie udało się zaktualizować list pakietów za pomocą narzędzia apt-get."},
    {"err_bad_component", "Opis komponentu jest niepoprawny."},
    {"err_bad_deps", "Nie można zainstalować wybranych komponentów z powodu problemów z zależnościami pakietów."},
    {"err_bad_keypackages", "Nie udało się sporządzić listy kluczowych pakietów komponentu produktu '%s'."},
    {"err_bad_match_arg",
     "Wewnętrzny błąd instalatora: zamiast ciągu tekstowego podano argument NULL (Regexp:match(), linia 31)."},
    {"err_bad_pkgtag", "W pliku konfiguracji Instalatora Velmo jest błąd."},
    {"err_bad_regexp", "Nie można skompilować wyrażenia regularnego '%s': %s"},
    {"err_bad_semnum", "Wystąpił błąd podczas próby zablokowania pliku. Błąd w Lock, linia .."},
    {"err_bad_src_nargs", "Musisz podać trzy lub pięć parametrów."},
    {"err_bad_subexpr",
     "Wewnętrzny błąd instalatora: wyrażenie regularne zostało skompilowane bez podwyrażeń (Regexp::getNumSubexpr(), "
     "linia 45)."},
    {"err_bad_subexpr2",
     "Wewnętrzny błąd instalatora: wyrażenie regularne zostało skompilowane bez podwyrażeń (Regexp::matchSub(), linia "
     "52)."},
    {"err_bad_submatch",
     "Funkcja getMatch nie powiodła się: przyjmuje tylko wyrażenia regularne skompilowane z podwyrażeniami."},
    {"err_badmatch",
     "Wewnętrzny błąd instalatora: brak udanego dopasowania, z którego można pobrać podwyrażenie (Regexp::getMatch(), "
     "linia 78)."},
    {"err_basepkg_noread", "Błąd wewnętrzny: metoda readInfo() nie jest obsługiwana przez klasę Package"},
    {"err_binf3_build", "Element główny ma niepoprawną nazwę w pliku %s"},
    {"err_binf3_compkey", "Lista kluczowych pakietów komponentu %s jest pusta."},
    {"err_binf3_comps", "Nie znaleziono listy komponentów produktu w pliku %s"},
    {"err_binf3_nocomps2", "Lista komponentów produktu jest pusta."},
    {"err_bool_val",
     "Podano błędną wartość '%s' dla parametru '%s'.\n"
     "Z tym parametrem możesz używać tylko wartości 'yes' lub 'no'."},
    {"err_build_incomp",
     "Wersja kompilacji, którą próbowałeś zainstalować, nie pasuje do twojego systemu operacyjnego."},
    {"err_build_notfound",
     "Podana budowa produktu nie jest dostępna.\n"
     "Proszę podać inną budowę za pomocą opcji --mirror-os."},
    {"err_cache_descend", "Zniekształcony opis pakietu."},
    {"err_cache_multitag", "Zduplikowane wpisy w opisie pakietu."},
    {"err_cache_pkgvers", "W opisie pakietu brakuje numeru wersji."},
    {"err_cache_semicolon", "Zniekształcony wpis w opisie pakietu: drugi znak nie jest dwukropkiem."},
    {"err_cache_shortline",
     "Zniekształcony opis pakietu:\n"
     "jedna z linii jest za krótka, aby była opisem."},
    {"err_cache_unexpend", "Plik jest niekompletny"},
    {"err_chk_exclusive", "Nie można sprawdzić, czy działa inna kopia Instalatora Velmo."},
    {"err_cmd_override",
     "Podano błędną kombinację opcji.\n"
     "Opcji %s i %s nie można używać razem.\n"
     "Szczegóły znajdziesz na stronie pomocy instalatora (proszę uruchomić Velmo Installer z opcją --help-options)."},
    {"err_cmd_upgrade_no_product",
     "Proszę zacząć od dodania do linii polecenia ID produktu, do którego chcesz podnieść parametry, z powyższej "
     "tabeli lub z wyniku komendy 'list'."},
    {"err_cmd_upgrade_no_release",
     "Proszę upewnić się, że w linii polecenia podano ID produktu i wersję wydania albo ID wydania. Możliwe wartości "
     "znajdziesz w powyższej tabeli lub w wyniku komendy 'list'."},
    {"err_cmd_upgrade_no_smth", "Komenda 'upgrade' wymaga jawnego podania wydania. "},
    {"err_comp_instalr", "Komponent %s jest już zainstalowany."},
    {"err_comp_notavail", "Komponent %s nie jest dostępny."},
    {"err_comp_required",
     "Nie można wykluczyć komponentu %s:\n"
     "jest to wymagany komponent."},
    {"err_comp_uninstall_not_supported", "Komponentu %s nie można usunąć."},
    {"err_comprem_required",
     "Nie można usunąć komponentu %s:\n"
     "jest to wymagany komponent."},
    {"err_config_parse",
     "Błąd składni w pliku %s:\n"
     "%s"},
    {"err_copy1", "Nie można skopiować pliku %s, ponieważ taki plik nie istnieje."},
    {"err_copy2", "Nie można skopiować pliku %s, ponieważ istnieje katalog %s, a nie plik."},
    {"err_copy3", "Nie można skopiować pliku %s do %s, ponieważ plik o takiej nazwie już istnieje."},
    {"err_csv_no_quote",
     "Zniekształcona lista wartości oddzielonych przecinkami.\n"
     "Podając wartości zawierające odstępy,\n"
     "proszę ująć każdą wartość w cudzysłów."},
    {"err_curl_init", "Nie udało się zainicjować biblioteki 'curl'."},
    {"err_library_missing", "Nie udało się załadować biblioteki %1%. Zainstaluj pakiet, który ją dostarcza (%2% w systemach Debian i Ubuntu), i uruchom instalator ponownie."},
    {"err_curl_setup", "Nie udało się skonfigurować biblioteki 'curl' do pobierania pakietu."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom nie jest dozwolone w trybie nieinteraktywnym. Aby wykonać niestandardową instalację, "
     "proszę użyć opcji --install-component."},
    {"err_deb_info_apt_cache", "Nie udało się pobrać informacji o pakiecie %s z repozytorium apt."},
    {"err_deb_info_brief",
     "Nie można pobrać informacji o pakietach zainstalowanych w systemie:\n"
     "Nie udało się odczytać wyniku narzędzia dpkg-query."},
    {"err_deb_initobj", "Błąd wewnętrzny: niezgodny typ konfiguratora systemu."},
    {"err_deb_inst_exec", "Nie udało się wykonać polecenia instalacji pakietów."},
    {"err_deb_options", "Nie można przekazać domyślnych opcji instalacji do pakietów."},
    {"err_debconf_exec", "Nie udało się uruchomić narzędzia debconf-set-selections."},
    {"err_debinstall", "Wystąpił błąd podczas próby instalacji pakietów."},
    {"err_deps_badpkg", "Nie można kontynuować instalacji, dopóki pakiet %s nie zostanie usunięty z systemu."},
    {"err_deps_install_build",
     "Nie można rozwiązać zależności \"%s\" wymaganej\n"
     " przez pakiet \"%s\"."},
    {"err_deps_nochance", "Nie można zainstalować wybranych komponentów z powodu problemów z zależnościami pakietów."},
    {"err_deps_resolve_build", "Nie można zainstalować pakietu \"%s\"."},
    {"err_downgrade",
     "W twoim systemie zainstalowana jest nowsza wersja pakietu %s.\n"
     "Instalacja nie będzie kontynuowana.\n"
     " \n"
     "Wygląda na to, że zainstalowałeś najnowsze pakiety ze strony dostawcy systemu\n"
     "operacyjnego. Aby pomyślnie zainstalować pakiety produktu, musisz wskazać\n"
     "Instalatorowi Velmo repozytorium pakietów dostawcy. W tym celu proszę utworzyć\n"
     "plik tekstowy o nazwie .setwrightrc w katalogu /root/ na serwerze i dodać\n"
     "do pliku następującą linię:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "gdzie należy zastąpić <type> wartością \"repomd\", <priority> liczbą od 1\n"
     "do 999 (999 to najwyższy priorytet), a <url> adresem URL źródła aktualizacji\n"
     "dostawcy. Wartości <username> i <password> są wymagane tylko wtedy,\n"
     "gdy strona dostawcy wymaga uwierzytelnienia. Proszę zapisać plik i zamknąć\n"
     "edytor tekstu. Następnie proszę ponownie uruchomić Instalator Velmo."},
    {"err_download_mkdir", "Nie można utworzyć katalogu %s."},
    {"err_dpkg_arch_register",
     "Nie można dodać architektury %s. Proszę ręcznie uruchomić komendę `/usr/bin/dpkg --add-architecture %s` i "
     "ponownie rozpocząć instalację lub podnoszenie parametrów."},
    {"err_empty_comp", "Komponent %s nie zawiera żadnych pakietów."},
    {"err_empty_output", "Nie otrzymano danych z narzędzia %s."},
    {"err_empty_version", "Wersja jest nieokreślona. Błąd w Version, linia 91."},
    {"err_examine_launch_failed", "Nie udało się uruchomić skryptu sprawdzającego '%s'."},
    {"err_examine_stopped",
     "\n"
     " Proszę rozwiązać wszystkie znalezione problemy i ponownie uruchomić Instalator Velmo."},
    {"err_exec_cmd_not_found", "Nie udało się wykonać zewnętrznego polecenia %s: nie znaleziono polecenia"},
    {"err_exec_dpkg_arch_register", "Nie można wykonać komendy `/usr/bin/dpkg --add-architecture %s`"},
    {"err_exec_execfail", "Nie udało się wykonać zewnętrznego polecenia."},
    {"err_exec_forkfail", "Nie udało się uruchomić procesu dla zewnętrznego polecenia."},
    {"err_exec_pipefail", "Nie udało się utworzyć potoku dla zewnętrznego polecenia."},
    {"err_exec_signal", "Zewnętrzne polecenie zostało zakończone przez sygnał."},
    {"err_exec_systemfail", "Nie udało się uruchomić powłoki poleceń /bin/sh."},
    {"err_ext_catalog_collect_packages", "Nie udało się zebrać pakietów katalogu rozszerzeń: %s."},
    {"err_ext_catalog_feed_dwnld",
     "Nie udało się pobrać kanału katalogu rozszerzeń z adresu URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Nie udało się przeanalizować kanału katalogu rozszerzeń: %s."},
    {"err_ext_catalog_feed_parse_item", "Nie udało się przeanalizować elementu kanału katalogu rozszerzeń: %s."},
    {"err_file_create", "Nie można utworzyć pliku %s"},
    {"err_fileread1", "Nie udało się otworzyć pliku %s: %s."},
    {"err_fileread2", "Nie udało się odczytać pliku %s: %s."},
    {"err_filewrite1", "Nie udało się otworzyć pliku %s do zapisu: %s."},
    {"err_filewrite2", "Nie udało się zapisać do pliku %s: %s."},
    {"err_hold_replace", "Nie można zastąpić pakietu %s, ponieważ zabroniłeś tego systemowi."},
    {"err_holdpkgs_list", "W pliku konfiguracji instalatora podano niepoprawne wartości parametru HOLD_PACKAGES."},
    {"err_incompatible_products", "Produktów '%s' i '%s' nie można zainstalować na tym samym serwerze."},
    {"err_inf3_bcfg", "Nie znaleziono atrybutu kompilacji 'config' w pliku %s, w %s"},
    {"err_inf3_noid", "Nie znaleziono atrybutu 'id' elementu głównego w pliku %s"},
    {"err_inf3_nonprod",
     "Błąd składni w pliku %s:\n"
     "element główny ma niepoprawną nazwę."},
    {"err_inf3_norel", "W pliku %s brak listy wersji publikacji produktu"},
    {"err_inf3_osarch", "Nie znaleziono atrybutu kompilacji 'os_arch' w pliku %s w %s"},
    {"err_inf3_osname", "Nie znaleziono atrybutu kompilacji 'os_name' w pliku %s, w %s"},
    {"err_inf3_osver", "Nie znaleziono atrybutu kompilacji 'os_version' w pliku %s, w %s"},
    {"err_inf3_parse",
     "Błąd składni w pliku %s:\n"
     "%s"},
    {"err_inf3_relid", "Nie znaleziono atrybutu 'id' wersji publikacji w pliku %s, w %s"},
    {"err_inf3_relname", "Nie znaleziono atrybutu 'name' wersji publikacji w pliku %s, w %s"},
    {"err_inf3_relver", "Nie znaleziono atrybutu 'version' wersji publikacji w pliku %s, w %s"},
    {"err_inf3_root", "Nie znaleziono elementu głównego XML w pliku %s"},
    {"err_inf3_upgalw", "Nie znaleziono atrybutu 'upgrade_allowed_from' wersji publikacji w pliku %s, w %s"},
    {"err_inf3_vndr", "Nie znaleziono atrybutu kompilacji 'os_vendor' w pliku %s, w %s"},
    {"err_inf_fname", "Atrybut kompilacji 'config' jest pusty."},
    {"err_installation_stopped", "Instalacja nie będzie kontynuowana"},
    {"err_installation_stopped_apt_error",
     "Narzędzie apt-get zakończyło się niepowodzeniem z następującym komunikatem:"},
    {"err_kern_inst",
     "Instalacja wymaga aktualizacji jądra systemu operacyjnego.\n"
     "Aby pozwolić instalatorowi na instalację pakietów jądra, proszę uruchomić go z opcją --allow-kernel-install."},
    {"err_kernel_depsproblem", "Nie można zainstalować pakietu jądra."},
    {"err_lock_failed", "Nie można zablokować pliku %s: %s"},
    {"err_lock_file", "Nie udało się zablokować pliku %s z powodu błędu systemu: %s"},
    {"err_lock_get", "Nie udało się zablokować pliku &lt;file name&gt; z powodu błędu w systemie."},
    {"err_lock_locked", "Instalator Velmo jest już uruchomiony."},
    {"err_lock_shutdown", "Nie można odblokować pliku %s"},
    {"err_lock_test", "Nie można sprawdzić, czy plik %s jest zablokowany: %s"},
    {"err_malfrm_src", "Niepoprawnie podałeś dodatkowe źródło."},
    {"err_md5_pre", "Nie można obliczyć sumy kontrolnej MD5 pliku %s."},
    {"err_mirr_src", "Proszę podać zdalny serwer, który ma zostać zduplikowany na serwerze lustrzanym."},
    {"err_mirror_distfiles", "Nie udało się zduplikować plików dystrybucyjnych portów."},
    {"err_mirror_order",
     "Opcje podano w złej kolejności.\n"
     "Proszę najpierw podać wersję wydania za pomocą opcji --select-release-id, a następnie podać, które budowy "
     "pobrać, za pomocą opcji --mirror-os."},
    {"err_misfile", "Nie znaleziono pliku %s."},
    {"err_misheaders", "Pliki konfiguracji Instalatora Velmo %s i %s zawierają niezgodne listy pakietów."},
    {"err_missing_attr", "Nie znaleziono atrybutu %s."},
    {"err_mk5check", "Suma kontrolna MD5 pliku %s nie zgadza się z wartością podaną w pliku konfiguracji."},
    {"err_mkdir", "Nie udało się utworzyć katalogu %s: %s"},
    {"err_no_apt", "W systemie nie znaleziono narzędzia 'apt'."},
    {"err_no_cm", "Błąd wewnętrzny w SourceSysStd, linia 36: brak obiektu ComponentManager."},
    {"err_no_command",
     "Nie podano opcji polecenia.\n"
     "Aby zobaczyć listę opcji poleceń, proszę uruchomić narzędzie Velmo Installer z opcją --help-options."},
    {"err_no_debpartver", "Wystąpił wewnętrzny błąd w DebVersion, linia &lt;numer linii&gt;"},
    {"err_no_inst_types", "Typ instalacji można wybrać tylko dla produktu, który nie jest jeszcze zainstalowany."},
    {"err_no_installed_product", "W systemie nie ma zainstalowanych produktów. Instalacja nie będzie kontynuowana."},
    {"err_no_prod_rel_id_advice",
     "Proszę uruchomić Velmo Installer z opcją --show-releases lub komendą 'list', aby uzyskać listę produktów i ich "
     "najnowszych wydań dostępnych do instalacji. Proszę użyć opcji --show-all-releases lub komendy 'list-all', aby "
     "uzyskać listę wszystkich produktów i ich wydań ze źródła instalacji."},
    {"err_no_product_id", "W źródle instalacji nie ma produktu o ID '%s'."},
    {"err_no_release_id", "W źródle instalacji nie ma wydania o ID '%s' produktu '%s'."},
    {"err_no_space2",
     "Nie można było pobrać pliku, prawdopodobnie z powodu niewystarczającej ilości wolnego miejsca na dysku.\n"},
    {"err_non_digit", "Niepoprawny format liczby."},
    {"err_noquote_closed", "Nie znaleziono zamykającego cudzysłowu."},
    {"err_not_domain", "Proszę podać poprawną nazwę domeny, na przykład example.com"},
    {"err_not_email", "Proszę podać poprawny adres e-mail, na przykład admin@example.com"},
    {"err_not_float_number", "Podana wartość nie jest liczbą. Możesz używać tylko cyfr i kropki dziesiętnej."},
    {"err_not_hostname", "Proszę podać poprawną nazwę hosta, na przykład host.example.com"},
    {"err_not_root", "Instalator Velmo musi być uruchomiony z uprawnieniami użytkownika root."},
    {"err_not_url", "Proszę podać URL w postaci protokół://ścieżka"},
    {"err_open_missingdir", "Nie znaleziono katalogu %s."},
    {"err_opt_conflict", "Opcji '--%s' i '--%s' nie można podać razem"},
    {"err_opt_int_uninst_wo_rm_everything", "Opcja --interactive-uninstall jest używana tylko z --remove-everything"},
    {"err_opt_list_requires_exact_release",
     "Opcje --presets, --components i --options wymagają podania dokładnego wydania jako ID wydania albo jako ID "
     "produktu i wersji"},
    {"err_opt_need_prod_id",
     "Proszę podać produkt do zmiany, dodając do linii polecenia selektor ID produktu. Obecnie zainstalowane są "
     "następujące produkty: %s."},
    {"err_opt_no_installed_prods",
     "W systemie nie ma zainstalowanych produktów. Proszę użyć komendy 'install', aby zainstalować produkt."},
    {"err_opt_no_rel_for_version_in_prod_id", "Nie można znaleźć wydania o wersji '%s' w produkcie '%s'"},
    {"err_opt_no_rel_id", "Nie można znaleźć wydania o ID '%s'"},
    {"err_opt_only_prod_id_selector", "Dla komendy '%s' dozwolony jest tylko selektor ID produktu."},
    {"err_opt_panel_only_requires_velmo", "Opcja --panel-only wymaga selektora ID produktu '%s', podano: '%s'"},
    {"err_opt_parse_add",
     "Proszę uruchomić Velmo Installer z opcjami 'help %s -v', aby uzyskać szczegóły opcji dostępnych dla tej "
     "komendy."},
    {"err_opt_repatch_skip_patch_conflict",
     "Opcje --reinstall-patch (lub --repatch) i --skip-patch wzajemnie się wykluczają"},
    {"err_opt_requires", "Opcja '--%s' wymaga podania opcji '--%s'"},
    {"err_opt_selector_ambigous", "Selektor '%s' jest niejednoznaczny. "},
    {"err_opt_selector_multiple_prod_ids", "Nie można wybrać wielu produktów w tym samym czasie: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Nie można wybrać wielu ID wydań w tym samym czasie: %s. "},
    {"err_opt_selector_multiple_versions", "Nie można wybrać wielu wersji w tym samym czasie: %s. "},
    {"err_opt_selector_no_match",
     "Selektor '%s' nie pasuje do żadnego ID produktu, ID wydania, poziomu wydania ani wersji wydania. "},
    {"err_opt_selector_only_one", "Proszę podać tylko jedną z nich w linii polecenia."},
    {"err_opt_selector_rel_id_and_version", "Nie można wybrać jednocześnie ID wydania '%s' i wersji '%s'. "},
    {"err_opt_selector_use_list", "Proszę użyć komendy 'list' lub 'list-all', aby wyświetlić znane elementy."},
    {"err_opt_show_options_wo_components", "Opcja --show-options jest używana tylko z --show-components"},
    {"err_opt_unknown_command",
     "Nieznane polecenie: %s\n"
     "Proszę użyć polecenia 'help' bez argumentów, aby uzyskać listę dostępnych poleceń."},
    {"err_opt_version_requires_prod_id", "Aby określić wydanie, razem z wersją '%s' należy podać ID produktu"},
    {"err_param_invalid", "Nie można zastosować ustawienia '%s' z powodu niepoprawnej wartości ('%s')"},
    {"err_opt_setting_required",
     "Ustawienie '%1%' (%2%) produktu '%3%' wymaga wartości. Podaj ją za pomocą %4% %1%=<wartość>."},
    {"err_passwds_missmatch", "Podane hasła nie są zgodne"},
    {"err_passwd_empty", "Hasło nie może być puste."},
    {"err_pkg_dwnld",
     "Nie udało się pobrać pliku %s:\n"
     "%s"},
    {"err_pkginst_up2date", "Narzędzie up2date nie zainstalowało wymaganych pakietów."},
    {"err_pkginst_up2date_exec", "Nie udało się uruchomić narzędzia up2date."},
    {"err_pkginst_yum", "Narzędzie Yum nie zainstalowało wymaganych pakietów."},
    {"err_pkginst_yum_exec", "Nie udało się uruchomić narzędzia Yum."},
    {"err_pkgread", "Nie udało się odczytać pliku pakietu %s."},
    {"err_post_actions_failed", "Wystąpił błąd podczas wykonywania działań POST instalacji (szczegóły w logu)."},
    {"err_prep_actions_failed",
     "Wystąpił błąd podczas wykonywania działań PREP instalacji (szczegóły w logu). Instalacja została wycofana."},
    {"err_prep_group", "Nie można zainstalować żądanych pakietów z powodu problemów z zależnościami pakietów."},
    {"err_prod_keypkg", "Nie znaleziono listy kluczowych pakietów produktu w pliku %s"},
    {"err_prod_nocurrent", "Produkt '%s' nie jest jeszcze zainstalowany."},
    {"err_prod_ver_already_installed",
     "Wersja %s produktu '%s' jest już zainstalowana. Proszę użyć komendy 'update', aby ją zaktualizować, lub komendy "
     "'add', aby zainstalować dodatkowe komponenty."},
    {"err_prodpkg_read", "Nie udało się odczytać informacji o pakietach produktu."},
    {"err_radiogroup_multiselect",
     "Komponenty %s i %s należą do tej samej grupy wyboru i nie mogą być wybrane jednocześnie."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "Brak znaku równości (=).\n"
     "Wszystkie linie powinny mieć format 'parameter_name=parameter_value'."},
    {"err_rc_line",
     "'%s'\n"
     "Wszystkie linie powinny mieć format 'parameter_name=parameter_value'."},
    {"err_rc_param", "Nieznany parametr w pliku rc: "},
    {"err_rc_syntax", "Błąd składni w pliku konfiguracji Instalatora Velmo:"},
    {"err_rc_value",
     "'%s' - brak wartości parametru.\n"
     "Wszystkie linie powinny mieć format 'parameter_name=parameter_value'."},
    {"err_rcfile_open", "Nie można odczytać pliku konfiguracji instalatora %s."},
    {"err_regexp_nomem", "Za mało pamięci, aby dopasować wyrażenie regularne."},
    {"err_regexp_nomem2", "Za mało pamięci, aby dopasować wyrażenie regularne z podwyrażeniami."},
    {"err_rel_nocurrent",
     "Obecnie zainstalowana wersja produktu o ID '%s' nie jest już dostępna w źródle instalacji.\n"
     "Proszę podnieść parametry do następnej dostępnej wersji produktu, aby otrzymywać aktualizacje oprogramowania."},
    {"err_rel_notfound",
     "Podanej wersji wydania nie ma na serwerze.\n"
     "Aby sprawdzić, które wersje wydania są dostępne, proszę uruchomić narzędzie Velmo Installer z opcją "
     "--show-releases lub komendą 'list'."},
    {"err_rel_notsupp", "Wybrana wersja wydania nie jest dostępna dla twojego systemu operacyjnego."},
    {"err_repodata_badcond", "Błąd w repozytorium repodata '%s': Nieznany warunek '%s' w opisie zależności."},
    {"err_repodata_checksum_type",
     "Nie można sprawdzić pliku %s repozytorium yum '%s': repodata/repomd.xml podaje jego sumę kontrolną nieznanego "
     "typu '%s'."},
    {"err_repodata_open_checksum_type",
     "Nie można sprawdzić pliku %s repozytorium yum '%s': repodata/repomd.xml podaje sumę kontrolną jego rozpakowanej "
     "zawartości nieznanego typu '%s'."},
    {"err_repodata_checksum_mismatch",
     "Plik %s repozytorium yum '%s' nie zgadza się ze swoją sumą kontrolną w repodata/repomd.xml (%s %s, plik ma %s). "
     "Mógł zostać zmieniony na serwerze lustrzanym lub w drodze; nic z niego nie zostanie użyte."},
    {"err_repodata_open_checksum_mismatch",
     "Rozpakowana zawartość pliku %s repozytorium yum '%s' nie zgadza się ze swoją sumą kontrolną w "
     "repodata/repomd.xml (%s %s, zawartość ma %s). Mogła zostać zmieniona na serwerze lustrzanym lub w drodze; nic z "
     "niej nie zostanie użyte."},
    {"err_repodata_no_checksum",
     "Ostrzeżenie: repodata/repomd.xml repozytorium yum '%s' nie podaje sumy kontrolnej pliku %s; plik zostanie użyty "
     "bez sprawdzenia."},
    {"err_repodata_badnumber", "Niepoprawny format liczby w pliku %s,  %s."},
    {"err_repodata_depname",
     "Błąd w repozytorium repodata '%s'.\n"
     "Brak nazwy zależności."},
    {"err_repodata_sync", "Pliki konfiguracji repodata %s i %s zawierają niezgodne listy pakietów."},
    {"err_repodata_sync2", "Pliki konfiguracji repodata %s i %s zawierają niezgodne listy pakietów."},
    {"err_retry_arg", "Niepoprawny argument opcji %s: powinien być dodatnią liczbą całkowitą"},
    {"err_rmfile2", "Nie można usunąć pliku %s: %s"},
    {"err_rmhold", "Nie można usunąć pakietu %s, ponieważ zabroniłeś tego systemowi."},
    {"err_rpm_info_brief",
     "Nie można pobrać informacji o pakietach zainstalowanych w systemie:\n"
     "Nie udało się odczytać wyniku narzędzia rpm."},
    {"err_rpm_info_full", "Nie można pobrać szczegółowych informacji o pakietach zainstalowanych w systemie:"},
    {"err_rpm_info_full_read",
     "Nie można pobrać szczegółowych informacji o pakietach zainstalowanych w systemie:\n"
     "Nie udało się otworzyć wyniku narzędzia rpm."},
    {"err_rpm_info_full_read_done",
     "Nie można pobrać szczegółowych informacji o pakietach zainstalowanych w systemie:\n"
     "Nie udało się odczytać wyniku narzędzia rpm."},
    {"err_self_upgrade_failed", "Nie można uzyskać wymaganej wersji Instalatora Velmo: "},
    {"err_self_upgrade_no_md5sum", "Nie można pobrać sumy MD5 nowego pliku binarnego Instalatora Velmo."},
    {"err_selfupg_avail_ver_too_low", "Pobrana wersja %s nie nadaje się do instalacji wybranego produktu."},
    {"err_show_pkglist", "Nie można pokazać listy pakietów."},
    {"err_spsepval",
     "W linii '%s' jest błąd składni:\n"
     "wartości należy oddzielać odstępami."},
    {"err_src_args", "Niepoprawna specyfikacja dodatkowego źródła: '%s'"},
    {"err_src_priority",
     "Dodatkowe źródło zostało niepoprawnie podane za pomocą opcji --add-source:\n"
     "musisz podać priorytet z zakresu od 1 do 999."},
    {"err_src_xmlblist", "Opcji --enable-xml-output i --show-os-list nie można używać jednocześnie."},
    {"err_srcs_empty", "Nie można pobrać pakietów, ponieważ nie podałeś, skąd je pobierać."},
    {"err_source_unreadable",
     "Nie można odczytać źródła instalacji %s. Podaj źródło za pomocą --source <URL lub katalog z products.inf3>."},
    {"err_ssl_strong_recomended",
     "Ostrzeżenie: Zalecamy łączenie się z kreatorem instalacji przez WWW\n"
     "za pomocą bezpiecznego połączenia, aby chronić hasło administratora przed\n"
     "przechwyceniem. W tym celu proszę uruchomić installer_file_name --web-interface\n"
     "--ssl-cert /root/my_server_cert.pem, gdzie /root/my_server_cert.pem to ścieżka do\n"
     "certyfikatu SSL, którego chcesz używać do zabezpieczenia połączeń\n"
     "z Velmo. Może to być ważny certyfikat SSL zakupiony od\n"
     "urzędu certyfikacji lub samodzielnie podpisany certyfikat SSL.\n"
     "Jeśli rozumiesz zagrożenia bezpieczeństwa i nie chcesz zabezpieczać połączenia,\n"
     "proszę uruchomić komendę:\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_stopped_by_user", "Instalacja została zatrzymana na żądanie użytkownika. "},
    {"err_syscache_open", "Nie udało się otworzyć pliku %s."},
    {"err_syscache_read", "Nie udało się odczytać opisu pakietów z pliku %s."},
    {"err_sysconf_init", "Błąd wewnętrzny: niewłaściwa kolejność wywołanych funkcji."},
    {"err_unable_to_satisfy_version",
     "Nie znaleziono wymaganej wersji '%s' na serwerze.\n"
     "Mogło się to zdarzyć z powodu błędu konfiguracji w źródle instalacji."},
    {"err_undef_wmode", "Błąd wewnętrzny w main, linia 348: nieznany tryb działania."},
    {"err_ungzip_repodata_filelist", "Nie można rozpakować pliku %s:"},
    {"err_ungzip_repodata_primary", "Nie można rozpakować pliku %s:"},
    {"err_unkn_arg",
     "Błąd analizy linii polecenia: Po opcjach nie może być więcej argumentów.\n"
     "Po ostatniej opcji znaleziono następujące argumenty:\n"},
    {"err_unkn_comp_status", "Błąd wewnętrzny w ComponentsReporter, linia 112: nieznany stan instalacji komponentu."},
    {"err_unkn_option",
     "Podano nieznaną opcję. Proszę uruchomić Velmo Installer z opcją --help-options, aby zobaczyć opcje dostępne w "
     "używanym interfejsie opartym na opcjach."},
    {"err_unkn_pkgtype", "Błąd wewnętrzny w Installer, linia 251: nieznany typ pakietu."},
    {"err_unlock_failed", "Nie można odblokować pliku %s: %s"},
    {"err_up2date_configure_failed", "Nie udało się skonfigurować narzędzia up2date."},
    {"err_user_lost", "Właśnie zakończyłeś sesję, naciskając Ctrl + D."},
    {"err_yum_no_repos", "Brak włączonych repozytoriów Yum. Instalacja nie jest możliwa."},
    {"err_yum_not_found", "Narzędzie Yum nie jest zainstalowane w twoim systemie."},
    {"err_yum_version_unsupported",
     "Wykryto nieobsługiwaną wersję Yum (wymagana jest co najmniej 3.2.22).\n"
     "Instalacja nie będzie kontynuowana.\n"
     "Proszę zainstalować najnowsze aktualizacje systemu i spróbować ponownie."},
    {"param_bool_words", "Proszę odpowiedzieć yes lub no (akceptowane są też y, n, true i false)."},
    {"param_enum_choices", "Proszę wybrać jedną z wartości: %s."},
    {"param_float_max", "Proszę podać liczbę nie większą niż %s."},
    {"param_float_min", "Proszę podać liczbę nie mniejszą niż %s."},
    {"param_float_range", "Proszę podać liczbę z zakresu od %s do %s."},
    {"param_integer_max", "Proszę podać liczbę całkowitą nie większą niż %s."},
    {"param_integer_min", "Proszę podać liczbę całkowitą nie mniejszą niż %s."},
    {"param_integer_not_number", "Proszę podać liczbę całkowitą."},
    {"param_integer_range", "Proszę podać liczbę całkowitą z zakresu od %s do %s."},
    {"param_password_contains_invalid_characters", "Podane hasło zawiera nieobsługiwane symbole."},
    {"param_password_policy_not_valid", "Podane hasło jest niepoprawne."},
    {"param_password_policy_too_long",
     "Podane hasło nie spełnia wymagań zasad dotyczących haseł, ponieważ jest za długie."},
    {"param_password_policy_too_short",
     "Podane hasło nie spełnia wymagań zasad dotyczących haseł, ponieważ jest za krótkie."},
    {"param_password_policy_too_simple",
     "Podane hasło nie spełnia wymagań zasad dotyczących haseł, ponieważ nie jest wystarczająco złożone."},
    {"param_password_too_long", "Podane hasło jest za długie. Hasło nie powinno być dłuższe niż %s znaków."},
    {"param_password_too_short", "Podane hasło jest za krótkie. Hasło powinno mieć co najmniej %s znaków."},
    {"param_password_validation_failed", "Nie można było zweryfikować podanego hasła z nieznanego powodu."},
    {"param_path_contains_invalid_characters",
     "Podana ścieżka zawiera nieobsługiwane znaki. Obsługiwane są tylko znaki alfabetu łacińskiego."},
    {"param_path_not_directory", "Podana ścieżka nie jest katalogiem."},
    {"param_path_not_exists", "Podana ścieżka nie istnieje."},
    {"param_path_not_full", "Podana ścieżka nie jest pełna. Proszę podać pełną ścieżkę."},
    {"param_path_not_valid", "Podana ścieżka jest niepoprawna."},
    {"param_string_not_matching", "Wartość zawiera znaki, które nie są tu dozwolone."},
    {"param_string_too_long", "Wartość jest za długa. Nie powinna być dłuższa niż %s znaków."},
    {"param_string_too_short", "Wartość jest za krótka. Powinna mieć co najmniej %s znaków."},
};
}  // namespace

// The one symbol here with external linkage; the table sits in an unnamed namespace, so another
// source file can use the same name for its own rows without a clash at link time. The catalog
// comes in by reference and is filled in place, with nothing returned. The call passes no row
// count and the table ends without a marker row, so the length has to come from the array type
// itself. Keep table a true array: turned into a pointer, it would lose that length. A new row
// needs no change here.
void fill_catalog_pl_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
