// Polish texts of the general catalog.
#include "messages/CatalogTables.h"

namespace {
// Supplies the Polish wording for the installer's console, wizard, progress, error and command
// help messages, as pairs of a message key and its text. The table is constant data with internal
// linkage, so the same array name can be used in another source file without a clash. Its rows
// reach the rest of the program through the fill function at the end of the file, which hands the
// whole array and the caller's catalog to a shared helper. Rows are only roughly alphabetical, for
// example user_canceled comes before package_tool_stop_deferred, so a binary search directly on
// this array would miss keys.
const CatalogEntry table[] = {
    {"Setwright", "Instalator Velma"},
    {"added_comps_by_deps",
     "Następujące komponenty zostaną zainstalowane, ponieważ wymagają ich wybrane przez ciebie komponenty:"},
    {"ask_customer_feedback",
     "Czy chcesz pomóc Velmo tworzyć lepsze produkty, wysyłając informacje \n"
     "o napotkanych problemach, w tym o problemach z instalacją i podnoszeniem parametrów?"},
    {"check_system_packages", "Sprawdzanie zainstalowanych pakietów... "},
    {"checking_comps_status", "Wykrywanie zainstalowanych komponentów produktu."},
    {"checking_deps", "Sprawdzanie, czy zależności pakietów zostały rozwiązane."},
    {"components_allready_installed",
     "Masz już najnowszą wersję produktu (produktów) i wszystkie wybrane komponenty\n"
     "są zainstalowane. Instalacja nie będzie kontynuowana."},
    {"components_atleast_one", "Aby kontynuować, musisz wybrać co najmniej jeden komponent."},
    {"components_deny_implicit_remove",
     "Aby usunąć ten komponent, musisz najpierw usunąć komponenty, których nie można usunąć pośrednio: "},
    {"components_install_also", "zainstalować lub podnieść parametry następujących komponentów: "},
    {"components_install_remove_them", "Czy chcesz to zrobić?"},
    {"components_page_body1", "Pokaż komponenty produktu:"},
    {"components_page_body2", "Wybierz komponenty produktu %s, które chcesz zainstalować:"},
    {"components_page_body3", "Wybierz komponenty, które chcesz zainstalować:"},
    {"components_page_bottom_toggle_components", "Wpisz numer by przełączyć odpowiedni komponent."},
    {"components_page_bottom_toggle_groups",
     "Wpisz numer by przełączyć odpowiedni komponent lub zobaczyć grupę (oznaczoną <+>)."},
    {"components_page_hdr", "Lista podstawowych komponentów"},
    {"components_page_hdr1", "Lista głównych komponentów dla "},
    {"components_page_num_selected", "%s z %s wybranych komponentów"},
    {"components_remove_also", "usunąć następujące komponenty: "},
    {"components_toggle_also", "Aby przełączyć stan tego komponentu, musisz także"},
    {"components_unmark_also", "cofnąć wybór następujących komponentów: "},
    {"comps_option_required", "(wymagane)"},
    {"comps_option_limits", "Ograniczenia: %s."},
    {"comps_limit_length_range", "długość od %s do %s"},
    {"comps_limit_length_min", "długość co najmniej %s"},
    {"comps_limit_length_max", "długość co najwyżej %s"},
    {"comps_limit_range", "od %s do %s"},
    {"comps_limit_min", "co najmniej %s"},
    {"comps_limit_max", "co najwyżej %s"},
    {"comps_no_options", "Żaden z komponentów nie ma ustawień instalacji."},
    {"confirm_reinstallation_of_old_patch", "Czy chcesz ponownie zainstalować starą łatkę?"},
    {"deps_long_report",
     "Napotkano także inne problemy. Szczegóły znajdziesz\n"
     "w pliku logu: %s.\n"},
    {"deps_report_head", "Następujące problemy mogą spowodować niepowodzenie instalacji:"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Określanie ilości wolnego miejsca na dysku"},
    {"diskspace_page_need_free", "Musisz zwolnić %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "W następujących katalogach wymagane jest miejsce na dysku:\n"},
    {"diskspace_page_total_required", "Wymagania w sumie: %.2f Mb, dostępne %.2f Mb.\n"},
    {"download_all_done", "Wszystkie pliki zostały pobrane."},
    {"download_completed", "zakończone."},
    {"download_done", "zostało zakończone."},
    {"download_ext_catalog_feed", "Pobieranie kanału katalogu rozszerzeń..."},
    {"download_file", "Pobieranie pliku "},
    {"download_retry", "%s. Ponowna próba za %s s..."},
    {"download_retry_progress", " (ponowna próba %s z %s)"},
    {"download_total_progress", "(%s z %s) "},
    {"dpkg_register_new_arch", "Rejestrowanie obsługi architektury %s"},
    {"err_apt_reference",
     "Ostrzeżenie: Plik konfiguracji Instalatora Velmo zawiera błędne odwołanie\n"
     "do repozytorium pakietów APT. Dlatego to repozytorium nie zostanie zduplikowane."},
    {"err_chk_md5", "Nie udało się obliczyć sumy kontrolnej dla pliku "},
    {"err_dep_from_pkg_unresolved",
     "%s: Nie znaleziono odpowiednich rozwiązań\n"
     "dla zależności \"%s\".\n"},
    {"err_get_free_space", "Ostrzeżenie: Nie można określić ilości wolnego miejsca na dysku: "},
    {"err_no_librpm", "Błąd: Nie można instalować pakietów RPM bez librpm."},
    {"err_no_pagers", "Ostrzeżenie: Nie znaleziono ani narzędzia 'less', ani 'more'."},
    {"err_pkg_clash", "Pakiety \"%s\" i \"%s\" nie mogą być zainstalowane jednocześnie"},
    {"err_pkg_depconfl", "ponieważ \"%s\" jest w konflikcie z \"%s\"."},
    {"err_pkg_downgrade",
     "Nie można obniżyć wersji pakietu '%s' do wersji %s:\n"
     "  obecnie zainstalowana jest wersja %s."},
    {"err_pkg_fileconfl", "z powodu konfliktu z plikiem \"%s\""},
    {"err_read_prodsinfo", "Nie udało się odczytać informacji o produktach z pliku "},
    {"err_send_mail", "Ostrzeżenie: Nie udało się wysłać powiadomienia e-mail. Sprawdź polecenie mail."},
    {"err_set_proxyvar", "Ostrzeżenie: Nie udało się ustawić zmiennej środowiskowej http_proxy."},
    {"error_rep_again", "Proszę spróbować zainstalować pakiety ponownie później."},
    {"error_supp_maybe",
     "Proszę rozwiązać ten problem i spróbować zainstalować pakiety ponownie.\n"
     "Jeśli nie możesz rozwiązać problemu samodzielnie, proszę skontaktować się z obsługą techniczną produktu."},
    {"error_supp_need", "Proszę skontaktować się z obsługą techniczną produktu."},
    {"error_supp_none", "Proszę rozwiązać ten problem i spróbować zainstalować pakiety ponownie."},
    {"error_sys_broken", "Uwaga! Twoje oprogramowanie może nie działać."},
    {"error_sys_stable", "Nie wszystkie pakiety zostały zainstalowane."},
    {"error_sys_unsure",
     "Uwaga! Nie wszystkie pakiety zostały zainstalowane.\n"
     "Proszę sprawdzić, czy usługi systemu działają."},
    {"examine_perform", "Uruchamianie programów sprawdzających komponenty..."},
    {"examine_presetup", "Sprawdzanie komponentów przed aktualizacją"},
    {"examine_skip_yesno",
     "Kontynuowanie instalacji lub podnoszenia parametrów bez rozwiązania znalezionych\n"
     "problemów może uszkodzić twoje dane.\n"},
    {"examine_unpassed", "Sprawdzanie komponentów wykryło co najmniej jeden ważny problem:"},
    {"goto_webinterface_url",
     "\n"
     "Interfejs sieciowy jest uruchomiony.\n"
     "  Odwiedź %s w twojej przeglądarce.\n"
     "\n"},
    {"hello_page_body",
     "------ WAŻNE ------\n"
     "\n"
     "* Nowe instalacje produktu (produktów) należy wykonywać tylko na czystych serwerach.\n"
     "\n"
     "* Zanim podniesiesz parametry Velmo, upewnij się, że wykonałeś kopię zapasową danych.\n"
     "\n"
     "* Korzystając z tego kreatora, akceptujesz warunki opisane na stronie\n"
     "  https://www.quorvatel.com/legal/velmo/ oraz warunki Umowy licencyjnej\n"
     "  użytkownika końcowego Velmo.\n"},
    {"hello_page_hdr",
     "Kreator instalacji i podnoszenia parametrów Velmo przeprowadzi cię\n"
     "przez proces instalacji lub podnoszenia parametrów."},
    {"hostname_check_failed",
     "Nazwa twojego hosta musi wskazywać na poprawny adres IP twojego serwera, chyba że używasz translacji adresów "
     "sieciowych (NAT).\n"
     "\n"
     "Zamknij Instalator Velmo, napraw problem z rozwiązywaniem nazwy hosta\n"
     "i spróbuj zainstalować ponownie.\n"
     "Możesz pominąć sprawdzenie nazwy hosta i kontynuować instalację, jednak\n"
     "w takim przypadku instalator nie może zagwarantować udanej instalacji.\n"},
    {"ignored_hostname_chk",
     "Ostrzeżenie: Sprawdzenie nazwy hosta nie powiodło się.\n"
     "%s\n"
     "Nazwa twojego hosta musi wskazywać na poprawny adres IP twojego serwera, z wyjątkiem\n"
     "przypadków, gdy używasz translacji adresów sieciowych (NAT).\n"
     "Instalator będzie kontynuował instalację z pominięciem sprawdzenia nazwy hosta,\n"
     "jednak istnieje ryzyko, że produkt nie zostanie poprawnie zainstalowany.\n"},
    {"install_again",
     "Uwaga: Nowa kompilacja produktu została opublikowana, kiedy Instalator Velmo instalował pakiety.\n"
     "Czy chciałbyś ją zainstalować?"},
    {"wizard_quit_nothing_installed", "Nic nie zostało zainstalowane ani zmienione. Dziennik instalatora: %s"},
    {"install_install_package", "Instalowanie pakietu "},
    {"install_ok", "Zmiany zostały pomyślnie zastosowane."},
    {"install_remove", "Usuwanie pakietu "},
    {"install_start", "Instalowanie pakietów"},
    {"installing_pkglist", "Instalowanie następujących pakietów:"},
    {"installling_pkgs", "Instalowanie pakietów"},
    {"insttypes_page_body", "Typy instalacji produktu:"},
    {"insttypes_page_hdr", "Wybierz typ instalacji"},
    {"insttypes_page_hdr1", "Wybierz typ instalacji dla %s"},
    {"kernel_in_install_list", "Wymagana jest instalacja nowego jądra.\n"},
    {"kernel_update_question",
     "Czy chcesz zainstalować nowe jądro systemu?\n"
     "Po instalacji nowego jądra będziesz musiał ponownie uruchomić system."},
    {"major_updates_skipped",
     "Dostępne aktualizacje nie zostały zainstalowane, ponieważ są to duże aktualizacje, a instalacja\n"
     "takich aktualizacji w trybie wsadowym jest zabroniona przez obecnie użytą opcję\n"
     " --disable-major-updates.\n"},
    {"message_press_enter", "(naciśnij Enter, aby kontynuować)"},
    {"mirroring_mode_is_deprecated",
     "Funkcja duplikacji może zostać usunięta\n"
     "z przyszłych wersji Instalatora Velmo.\n"
     "Odwiedź https://kb.quorvatel.com/115000317, aby dowiedzieć się, jak\n"
     "skonfigurować serwery lustrzane za pomocą narzędzia rsync."},
    {"mu_all_done", "Wszystkie łatki zostały zastosowane."},
    {"mu_executing", "Wykonywanie "},
    {"mu_patching_file", "Nakładanie łatki na plik "},
    {"mu_total_progress", "(%s z %s) "},
    {"need_also_message", "Wybrane komponenty potrzebują także pakietów następujących komponentów: \n"},
    {"need_also_remove_message", "Wybrane zmiany usuwają także następujące komponenty: \n"},
    {"new_build_avail", "Ostrzeżenie: Na serwerze dostępna jest nowa kompilacja produktu."},
    {"not_canceled_yet", "Nie można zatrzymać procesu działającego w tle. Zadanie jest w toku."},
    {"options_page_body1", " komponentów wybranych do instalacji wymaga podania pewnych ustawień.\n"},
    {"options_page_body2", "Liczba komponentów, których parametry wymagają podania: %s.\n"},
    {"options_page_body3", "Teraz musisz zdefiniować każdy parametr, o który zostaniesz zapytany.\n"},
    {"options_page_body4", "Parametry wszystkich komponentów zostały już zdefiniowane.\n"},
    {"options_page_body5",
     "\n"
     "Komponent '%s': wszystkie wymagane parametry zostały zdefiniowane.\n"},
    {"options_page_hdr", "Specyfikacja parametrów komponentów"},
    {"os_win2003_not_supported",
     "Windows Serwer 2003 nie jest już obsługiwany przez Velmo. Zalecamy używanie nowszych wersji systemu operacyjnego "
     "zgodnie z naszą polityką cyklu życia (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Windows Serwer 2008 nie jest już obsługiwany przez Velmo. Zalecamy używanie nowszych wersji systemu operacyjnego "
     "zgodnie z naszą polityką cyklu życia (https://kb.quorvatel.com/115000209). Zapoznaj się z Przewodnikiem migracji "
     "(https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Serwer 2008 nie jest już obsługiwany przez Velmo. Zalecamy używanie nowszych wersji systemu operacyjnego "
     "zgodnie z naszą polityką cyklu życia (https://kb.quorvatel.com/115000209)."},
    {"packages_install_kernel", "Ostrzeżenie: należy zainstalować nowe jądro systemu."},
    {"packages_no_reqpackages", "Do instalacji wybranych komponentów nie są wymagane żadne dodatkowe pakiety."},
    {"packages_page_body_install",
     "Liczba pakietów wymaganych do poprawnego działania produktu,\n"
     "których nie znaleziono w twoim systemie: %s.\n"},
    {"packages_page_body_remove", "Liczba pakietów, które są zainstalowane, ale zostaną usunięte: %s.\n"},
    {"packages_page_body_upgrade",
     "Liczba pakietów, których parametry trzeba podnieść,\n"
     "aby zainstalować produkt: %s.\n"},
    {"packages_page_hdr", "Przygotowanie systemu do instalacji produktu"},
    {"pkg_select_depend", "    \"%s\" z \"%s\""},
    {"pkg_select_reason", "Pakiet \"%s\" został wybrany z powodu następujących zależności:"},
    {"press_enter_to_exit", "Naciśnij ENTER, aby wyjść..."},
    {"process_apt_get_update", "Synchronizowanie plików indeksu pakietów Debian APT..."},
    {"process_collecting_error_details", "Zbieranie szczegółów błędu w pliku logu..."},
    {"process_install_patches", "Instalowanie łat..."},
    {"process_patches_installed", "Łaty zostały pomyślnie zainstalowane."},
    {"process_update_yum", "Próba aktualizacji narzędzia Yum..."},
    {"progress_stage_download", "Pobieranie pakietów"},
    {"progress_stage_init", "Instalator Velmo został uruchomiony"},
    {"progress_stage_prep", "Przygotowywanie systemu"},
    {"progress_stage_resolv", "Rozwiązywanie zależności pakietów"},
    {"proxy_auth", " Uwierzytelnij na serwerze proxy jako użytkownik "},
    {"proxy_no_auth", " Nie używaj uwierzytelniania proxy"},
    {"proxy_no_proxy", " Nie używaj serwera proxy."},
    {"proxy_proxy_host", " Użyj serwera proxy (host:port) "},
    {"question_continue", "Czy chcesz kontynuować?"},
    {"question_show_settings",
     "Może to być spowodowane problemem ze źródłem instalacji, połączeniem lub ustawieniami instalatora.\n"
     "Instalator zakończy działanie z powodu nieodwracalnego błędu.\n"
     "Czy chcesz zobaczyć bieżące ustawienia instalatora i dowiedzieć się, jak je zmienić?"},
    {"read_dir_pkginfo", "Odczytywanie informacji o pakietach z katalogu %s..."},
    {"read_dir_pkglist", "Odczytywanie listy pakietów z katalogu "},
    {"read_system_packages", "Pobieranie informacji o zainstalowanych pakietach... "},
    {"releases_no_avail",
     "Instalacja nie będzie kontynuowana, ponieważ twój system operacyjny\n"
     "\"%s\" nie jest obsługiwany.\n"
     "\n"
     "Pełną listę obsługiwanych systemów operacyjnych\n"
     "znajdziesz w informacjach o wydaniu Velmo.\n"},
    {"releases_no_selected", "Nie wybrano żadnej wersji produktu."},
    {"releases_page_body", "Dostępne są następujące wersje produktu:"},
    {"releases_page_hdr", "Wybierz produkty do zainstalowania i ich wersje"},
    {"releases_reporter_list_empty", "Brak odpowiednich wersji produktu."},
    {"releases_reporter_no_updates", "Brak aktualizacji. Masz najnowsze wersje zainstalowanych komponentów."},
    {"releases_upgrade_request1", "Masz wersję produktu "},
    {"releases_upgrade_request2",
     " zainstalowane.\n"
     "Czy chcesz podnieść parametry?"},
    {"removed_comps_by_deps",
     "Następujące komponenty zostaną usunięte, ponieważ są w konflikcie z komponentami wybranymi przez ciebie do "
     "instalacji lub wymagają komponentów wybranych przez ciebie do usunięcia:"},
    {"retype_password", "Wpisz ponownie hasło: "},
    {"searching_need_pkgs", "Określanie pakietów, które należy zainstalować."},
    {"select_item_number", "Aby wybrać element, wpisz jego numer: "},
    {"settings_download_retries", " Maksymalna liczba ponownych prób podczas pobierania: "},
    {"settings_page_body",
     "Te ustawienia (lokalizację pakietów dystrybucyjnych produktu, miejsce na\n"
     "pobrane pliki, ustawienia proxy, ustawienia pobierania) można podać\n"
     "w argumentach linii polecenia albo w pliku konfiguracji.\n"
     "\n"
     " Linia polecenia               | Plik konfiguracji         | Podsumowanie\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | źródło instalacji\n"
     " --target <dir>             | TARGET = <dir>             | katalog pobierania\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | domena lub IP proxy\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | numer portu proxy\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | użytkownik proxy\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | hasło użytkownika proxy\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | maks. liczba prób pobrania\n"
     "\n"
     "Aby zmienić te ustawienia, zamknij instalator i uruchom go ponownie z nowymi\n"
     "ustawieniami. Szczegóły opcji linii polecenia znajdziesz, uruchamiając instalator\n"
     "z opcją '--help-options'.\n"},
    {"settings_page_cfg", "Lokalizacja pliku konfiguracji instalatora: "},
    {"settings_page_hdr", "Zaawansowane ustawienia"},
    {"source_from_local", "nośnik lokalny"},
    {"source_from_network", "inna lokalizacja sieciowa"},
    {"source_from_velmo", "oficjalny serwer aktualizacji Velmo"},
    {"source_product_source", " Instaluj produkty z: "},
    {"source_target_dir", " Przechowuj pobrane pliki w: "},
    {"status_busy", "Inna instancja Instalatora Velmo jest już uruchomiona."},
    {"status_daemon_launched", "Demon Instalatora Velmo został uruchomiony."},
    {"status_server_left_running", "Serwer stanu (proces %1%) pozostaje uruchomiony, aby odpowiadać na zapytania o postęp na porcie 10108 (installer --query-status). Kończy działanie samoczynnie najpóźniej %2% min po rozpoczęciu tego uruchomienia lub gdy zapytanie odczyta, że uruchomienie się zakończyło."},
    {"status_locked_by_another", "Operacja aktualizacji została zablokowana przez inny proces aktualizacji."},
    {"status_not_locked", "Instalator Velmo nie jest uruchomiony."},
    {"system_native_pkg_managers_disabled",
     "Natywne menedżery pakietów systemu (takie jak yum i zypper) nie są\n"
     "obsługiwane przez instalowany produkt.\n"},
    {"upgrade_from_not_supported_versions",
     "Możesz podnieść parametry %s tylko do %s lub wcześniejszej wersji. Jeśli chcesz podnieść parametry do najnowszej "
     "wersji, zapoznaj się z następującym artykułem: %s"},
    {"usage_automation",
     " Opcje współpracy z innym oprogramowaniem i automatyzacji uaktualnień:\n"
     "    --enable-xml-output\n"
     "     Wyświetla wyniki i stan jako dokument XML.\n"
     "\n"
     "    --query-status\n"
     "     Pokazuje, czy działa inny proces Velmo Installera\n"
     "     i jaki etap osiągnął.\n"
     "\n"
     "    --check-updates\n"
     "     Sprawdza, czy dostępne są uaktualnienia zainstalowanych produktów.\n"
     "     Przykład:\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon\n"
     "     Nie kontynuuje w tle, gdy instalacja jest uruchomiona\n"
     "     z opcją --enable-xml-output.\n"
     "\n"},
    {"usage_cmd_add", "Dodaj komponenty do zainstalowanego produktu."},
    {"usage_cmd_add_remove_tail", "PRODUCT musi zostać podany, chyba że zainstalowany jest tylko jeden produkt.\n"},
    {"usage_cmd_help", "Pokaż pomoc dla danego polecenia lub wyświetl listę wszystkich poleceń."},
    {"usage_cmd_install", "Zainstaluj produkt z określonym zestawem komponentów."},
    {"usage_cmd_install_tail",
     "Przykłady:\n"
     "  Zainstaluj zalecany zestaw komponentów najnowszego ogólnie dostępnego\n"
     "  wydania Velmo:\n"
     "    install\n"
     "  Zainstaluj najnowsze dostępne wydanie próbne Velmo:\n"
     "    install testing\n"
     "  Zainstaluj Velmo %2% (wybrane według wersji):\n"
     "    install %1% %2%\n"
     "  Zainstaluj pełny zestaw komponentów Velmo bez obsługi Javy i poczty Horde\n"
     "  (wydanie wybrane według ID):\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_list", "Wyświetl elementy dostępne dla bieżącego OS: produkty, wydania, komponenty lub ustawienia."},
    {"usage_cmd_list_all", "Wyświetl wszystkie produkty i wydania dostępne w źródle instalacji."},
    {"usage_cmd_list_tail",
     "Przykłady:\n"
     "  Wyświetl dostępne produkty:\n"
     "    list\n"
     "  Wyświetl najnowsze dostępne wydania Velmo z domyślnymi poziomami wydania:\n"
     "    list %1%\n"
     "  Wyświetl wszystkie dostępne wydania Velmo:\n"
     "    list %1% all\n"
     "  Wyświetl najnowsze dostępne wydanie próbne Velmo (z poziomem wydania 'testing'):\n"
     "    list %1% testing\n"
     "  Wyświetl komponenty Velmo %2% (wybrane według ID produktu i wersji):\n"
     "    list %1% %2%\n"
     "  Wyświetl wcześniej określone ustawienia instalacji Velmo %2% (wybrane według ID wydania):\n"
     "    list %3% --presets\n"},
    {"usage_cmd_prefix", "Użycie: instalator "},
    {"usage_cmd_remove", "Usuń komponenty z zainstalowanego produktu."},
    {"usage_cmd_update", "Zaktualizuj zainstalowany produkt i zastosuj najnowszą wersję łatki."},
    {"usage_cmd_update_tail",
     "Przykłady:\n"
     "  Zainstaluj najnowsze dostępne aktualizacje wszystkich zainstalowanych produktów:\n"
     "    update\n"
     "  Zaktualizuj instalację Velmo i zastosuj najnowszą wersję łatki:\n"
     "    update %1%\n"
     "  Zaktualizuj Velmo i ponownie zainstaluj najnowszą wersję łatki:\n"
     "    update %1% --repatch\n"
     "  Zainstaluj tylko aktualizacje Velmo, nie aktualizuj innych usług zarządzanych\n"
     "  przez Velmo, jeśli to możliwe (dotyczy tylko produktu '%1%'):\n"
     "    update --panel-only\n"},
    {"usage_cmd_upgrade", "Podnieś parametry zainstalowanego produktu."},
    {"usage_cmd_upgrade_tail",
     "Przykłady:\n"
     "  Podnieś parametry do Velmo %2% (wybrane według ID produktu i wersji):\n"
     "    upgrade %1% %2%\n"
     "  Podnieś parametry do Velmo %2% (wybrane według ID wydania):\n"
     "    upgrade %3%\n"
     "  Podnieś parametry do najnowszego dostępnego stabilnego wydania Velmo:\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_version", "Pokaż informacje o wersji Velmo Installera."},
    {"usage_commands",
     "Użycie: instalator COMMAND [OPTIONS]\n"
     "\n"
     "Instaluj, aktualizuj lub podnoś parametry Velmo.\n"
     "Jeśli nie podano polecenia, Velmo Installer uruchomi się w trybie interaktywnym.\n"
     "\n"
     "Polecenia:\n"
     "    list  Pokaż dostępne produkty, wydania, komponenty lub ustawienia\n"
     "    list-all  Pokaż wszystkie produkty i wydania\n"
     "    install  Zainstaluj produkt\n"
     "    update  Zaktualizuj zainstalowany produkt\n"
     "    add  Dodaj komponenty do zainstalowanego produktu\n"
     "    remove  Usuń komponenty z zainstalowanego produktu\n"
     "    upgrade  Podnieś parametry zainstalowanego produktu\n"
     "    version  Pokaż informacje o wersji Velmo Installera\n"
     "    help  Pokaż pomoc dla danego polecenia lub listę wszystkich poleceń\n"
     "\n"
     "Uruchom 'installer help COMMAND', aby uzyskać więcej informacji o danym poleceniu.\n"
     "Uruchom 'installer --help-options', aby zobaczyć rozszerzony interfejs oparty na opcjach.\n"},
    {"usage_components",
     "Opcje przyjmujące COMPONENTS przyjmują wiele wartości.\n"
     "Wszystkie poniższe przykłady użycia są poprawne:\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_console",
     " Opcje interaktywnego interfejsu konsoli:\n"
     "    --no-clear\n"
     "     Nie czyści ekranu przy przechodzeniu między stronami kreatora.\n"
     "\n"},
    {"usage_download",
     " Opcje pobierania:\n"
     "    --source <URL lub ścieżka bezwzględna>\n"
     "     Źródło instalacji: URL serwera lustrzanego lub ścieżka\n"
     "     bezwzględna do katalogu zawierającego plik products.inf3\n"
     "     najwyższego poziomu.\n"
     "     Przykładowe wartości:\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <katalog>\n"
     "     Katalog, w którym przechowywane są pobrane pliki.\n"
     "     Przykładowa wartość:\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <liczba>\n"
     "     Maksymalna liczba ponownych prób nieudanego pobierania.\n"
     "\n"},
    {"usage_end",
     "Uruchom 'installer help', aby uzyskać informacje o interfejsie opartym na poleceniach.\n"
     "Jeśli to polecenie się nie powiedzie, pobierz najnowszą wersję Velmo Installera z\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    {"usage_feedback",
     " Opcje kontroli informacji zwrotnych:\n"
     "    --enable-feedback\n"
     "     Wysyła informacje o problemach z instalacją i podnoszeniem\n"
     "     parametrów, aby pomóc Velmo tworzyć lepsze produkty.\n"
     "\n"
     "    --disable-feedback\n"
     "     Nie wysyła informacji o problemach z instalacją i podnoszeniem\n"
     "     parametrów.\n"
     "\n"},
    {"usage_hdr_command_opts", "Opcje polecenia"},
    {"usage_hdr_download_opts", "Opcje pobierania"},
    {"usage_hdr_env_opts", "Opcje zastępujące wykryte środowisko systemu operacyjnego"},
    {"usage_hdr_general_opts", "Opcje ogólne"},
    {"usage_hdr_patch_opts", "Opcje łatek"},
    {"usage_hdr_proxy_opts", "Opcje serwera proxy"},
    {"usage_hdr_skip_opts", "Opcje wyłączające elementy działania"},
    {"usage_header",
     "Użycie: Instalator [OPTIONS]\n"
     "\n"
     "Uruchom Velmo Installer bez opcji, aby uruchomić go jako interaktywny kreator (Wizard).\n"
     "\n"},
    {"usage_help",
     " Opcje informacji o Velmo Installerze:\n"
     "    --version\n"
     "     Pokazuje wersję Velmo Installera.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options\n"
     "     Pokazuje tę stronę pomocy.\n"
     "\n"},
    {"usage_install",
     " Opcje instalacji produktu i komponentów:\n"
     "    --installation-type <nazwa typu>\n"
     "     Instaluje wybrany produkt z podanym typem instalacji, czyli\n"
     "     wcześniej określonym zestawem komponentów. Użyj\n"
     "     --show-installation-types, aby zobaczyć typy instalacji wydania.\n"
     "     Przykłady:\n"
     "     1) Zainstaluj zestaw Typical Velmo 12.5.30:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "     2) Zainstaluj zestaw Full najnowszego wydania Velmo:\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <id komponentu>\n"
     "     Instaluje podany komponent wybranego produktu. Powtórz\n"
     "     opcję, aby zainstalować kilka komponentów.\n"
     "     Przykłady:\n"
     "     1) Zainstaluj Velmo 12.5.30 (przykład jest skrócony):\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "     2) Dodaj obsługę Javy do zainstalowanego wydania Velmo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "     Ustawia wartość ustawienia komponentu wybranego produktu.\n"
     "     Użyj --show-components z --show-options, aby zobaczyć\n"
     "     dostępne ustawienia.\n"
     "\n"},
    {"usage_list",
     " Opcje wyświetlania elementów dostępnych w źródle instalacji:\n"
     "    --show-releases\n"
     "     Pokazuje najnowsze wydania produktów, które można zainstalować\n"
     "     lub których parametry można podnieść na tym serwerze.\n"
     "\n"
     "    --show-all-releases\n"
     "     Pokazuje wszystkie produkty i ich wydania dostępne w źródle\n"
     "     instalacji.\n"
     "\n"
     "    --show-os-list\n"
     "     Pokazuje systemy operacyjne obsługiwane przez wybrane wydanie.\n"
     "\n"
     "    --show-installation-types\n"
     "     Pokazuje typy instalacji wybranego wydania.\n"
     "\n"
     "    --show-components\n"
     "     Pokazuje komponenty wybranego wydania i stan ich instalacji.\n"
     "     Użyj ID komponentów z --install-component\n"
     "     i --remove-component.\n"
     "\n"
     "    --show-options\n"
     "     Pokazuje także ustawienia każdego komponentu. Używaj razem\n"
     "     z --show-components.\n"
     "\n"
     "    --show-packages\n"
     "     Pokazuje pakiety, które zostałyby zainstalowane, zaktualizowane\n"
     "     lub usunięte, oznaczone odpowiednio [I], [U] i [R], niczego\n"
     "     nie zmieniając.\n"
     "\n"},
    {"usage_logging",
     " Opcje kontroli logu:\n"
     "    --notify-email <email>\n"
     "     Wysyła raport na podany adres e-mail, gdy Velmo Installer\n"
     "     zakończy działanie.\n"
     "\n"
     "    --truncate-log\n"
     "     Czyści plik logu przy każdym uruchomieniu Velmo Installera.\n"
     "\n"
     "    --separate-log\n"
     "     Zapisuje nowy plik logu przy każdym uruchomieniu Velmo Installera.\n"
     "\n"
     "    --debug\n"
     "     Zapisuje szczegółowe informacje diagnostyczne w pliku logu.\n"
     "\n"},
    {"usage_no_warn",
     " Opcje pomijania ostrzeżeń:\n"
     "    --no-space-check\n"
     "     Nie sprawdza, czy jest wystarczająco dużo wolnego miejsca na dysku.\n"
     "\n"
     "    --skip-components-check\n"
     "     Nie uruchamia skryptów, które sprawdzają środowisko i stan\n"
     "     produktu przed instalacją.\n"
     "\n"},
    {"usage_obsolete",
     " Przestarzałe opcje:\n"
     "    --disable-velmo-sys-updates\n"
     "     Nie używa aktualizacji pakietów systemu operacyjnego\n"
     "     dostarczanych przez Velmo.\n"
     "\n"
     "    --install-everything\n"
     "     Instaluje wszystkie komponenty wybranego produktu. Zalecamy\n"
     "     zamiast tego '--installation-type Full', jeśli produkt ma typ\n"
     "     instalacji 'Full'.\n"
     "\n"
     "    --mirror-os <id>\n"
     "     Pobiera kompilacje wybranego wydania dla podanego systemu\n"
     "     operacyjnego, aby skonfigurować serwer lustrzany. Zalecamy\n"
     "     zamiast tego narzędzie Velmo Mirror Setup Tool:\n"
     "     https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "     Dodaje źródło pakietów. Typy źródeł: repodata, directory.\n"
     "     Preferowane jest źródło o wyższym priorytecie. Hasło jest\n"
     "     odczytywane z podanej zmiennej środowiskowej.\n"
     "\n"
     "    --show-additional-source-types\n"
     "     Pokazuje typy dodatkowych źródeł pakietów.\n"
     "\n"
     "    --show-additional-sources\n"
     "     Pokazuje skonfigurowane dodatkowe źródła pakietów.\n"
     "\n"
     "    --disable-major-updates\n"
     "     Nie instaluje dużych uaktualnień w trybie wsadowym.\n"
     "\n"
     "    --allow-kernel-install\n"
     "     Zezwala na instalację nowego jądra systemu.\n"
     "\n"
     "    --install-system-only\n"
     "     Instaluje tylko pakiety systemowe potrzebne produktowi.\n"
     "\n"},
    {"usage_opt_addremove_components", "Dodaj lub usuń podane komponenty"},
    {"usage_opt_completion", "Wyświetl listę opcji do odczytu maszynowego zamiast komunikatu pomocy dla polecenia"},
    {"usage_opt_debug", "Maksymalna szczegółowość pliku logu"},
    {"usage_opt_dry_run",
     "Nie wykonuj operacji. Zamiast tego pokaż pakiety, które zostaną zainstalowane, zaktualizowane lub usunięte, "
     "oznaczone odpowiednio [I], [U] i [R]"},
    {"usage_opt_email", "Adres e-mail, na który zostanie wysłany raport po zakończeniu działania Velmo Installera"},
    {"usage_opt_ext", "URL punktu końcowego katalogu rozszerzeń Velmo"},
    {"usage_opt_help", "Pokaż ten komunikat pomocy"},
    {"usage_opt_install_components", "Zainstaluj podane komponenty"},
    {"usage_opt_install_options",
     "Zmień ustawienia komponentów produktu. Użyj polecenia 'list' z opcją '--options', aby sprawdzić dostępne "
     "ustawienia"},
    {"usage_opt_install_preset",
     "Zainstaluj wcześniej określony zestaw komponentów. Użyj polecenia 'list' z opcją '--presets', aby sprawdzić "
     "dostępne zestawy wcześniej określonych ustawień"},
    {"usage_opt_install_with", "Dodaj komponenty do wybranego zestawu wcześniej określonych ustawień"},
    {"usage_opt_install_without", "Odejmij komponenty od wybranego zestawu wcześniej określonych ustawień"},
    {"usage_opt_list_components", "Pokaż dostępne komponenty i stan ich instalacji"},
    {"usage_opt_list_options", "Pokaż dostępne ustawienia instalacji każdego komponentu"},
    {"usage_opt_list_presets", "Pokaż nazwy dostępnych wcześniej określonych ustawień instalacji"},
    {"usage_opt_no_self_upgrade", "Nie pozwalaj Velmo Installerowi samodzielnie podnosić ani obniżać swojej wersji"},
    {"usage_opt_override_env", "Zastąp wykryte środowisko (możliwe wartości: 'dedicated', 'kx')"},
    {"usage_opt_override_os_arch", "Zastąp wykrytą architekturę systemu operacyjnego"},
    {"usage_opt_override_os_name", "Zastąp wykrytą nazwę systemu operacyjnego"},
    {"usage_opt_override_os_vendor", "Zastąp wykrytego dostawcę systemu operacyjnego"},
    {"usage_opt_override_os_version", "Zastąp wykrytą wersję systemu operacyjnego"},
    {"usage_opt_proxy_host", "Nazwa domeny lub adres IP serwera proxy HTTP(S)"},
    {"usage_opt_proxy_pass", "Hasło użytkownika serwera proxy"},
    {"usage_opt_proxy_port", "Numer portu serwera proxy"},
    {"usage_opt_proxy_user", "Nazwa użytkownika serwera proxy"},
    {"usage_opt_repatch", "Wymuś ponowne zastosowanie najnowszej wersji łatki"},
    {"usage_opt_separate_log", "Używaj nowego pliku logu przy każdym uruchomieniu Velmo Installera"},
    {"usage_opt_skip_cleanup", "Nie czyść repozytoriów pakietów przy wyjściu"},
    {"usage_opt_skip_examine", "Nie uruchamiaj skryptów sprawdzających środowisko i stan produktu"},
    {"usage_opt_skip_gpg", "Nie weryfikuj podpisów GPG pakietów"},
    {"usage_opt_skip_patch", "Nie stosuj łatki"},
    {"usage_opt_source",
     "Źródło instalacji: lustrzany URL lub ścieżka bezwzględna do katalogu zawierającego plik products.inf3 "
     "najwyższego poziomu"},
    {"usage_opt_target", "Katalog do przechowywania tymczasowo pobranych plików"},
    {"usage_opt_tries", "Maksymalna liczba ponownych prób operacji pobierania"},
    {"usage_opt_truncate_log", "Czyść plik logu przy każdym uruchomieniu Velmo Installera"},
    {"usage_opt_verbose", "Pokaż bardziej szczegółowy komunikat pomocy"},
    {"usage_opt_xml",
     "Formatuj wyjście jako XML. W tym trybie kod wyjścia jest zawsze zerowy, a wszystkie błędy są zgłaszane jako "
     "część XML"},
    {"usage_override",
     " Opcje zastępujące wykryte środowisko systemu operacyjnego:\n"
     "    --override-os-name <arg>\n"
     "     Używa podanej nazwy systemu operacyjnego zamiast wykrytej.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "     Używa podanego dostawcy systemu operacyjnego zamiast wykrytego.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "     Używa podanej wersji systemu operacyjnego zamiast wykrytej.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "     Używa podanej architektury zamiast wykrytej.\n"
     "\n"
     "    --override-environment <arg>\n"
     "     Używa podanego środowiska zamiast wykrytego. Możliwe wartości:\n"
     "     'dedicated', 'kx'.\n"
     "\n"},
    {"usage_product",
     "PRODUCT to selektor ID produktu, np. '%1%'.\n"
     "Użyj polecenia 'list', aby sprawdzić, które ID produktów są poprawne.\n"},
    {"usage_proxy",
     " Opcje serwera proxy:\n"
     "    --proxy-host <host>\n"
     "     Nazwa domeny lub adres IP serwera proxy HTTP(S).\n"
     "\n"
     "    --proxy-port <port>\n"
     "     Numer portu serwera proxy.\n"
     "\n"
     "    --proxy-user <użytkownik>\n"
     "     Nazwa użytkownika do uwierzytelniania na serwerze proxy.\n"
     "\n"
     "    --proxy-password <hasło>\n"
     "     Hasło do uwierzytelniania na serwerze proxy.\n"
     "\n"},
    {"usage_remove",
     " Opcje usuwania produktu i komponentów:\n"
     "    --remove-component <id komponentu>\n"
     "     Usuwa podany komponent wybranego produktu. Powtórz opcję,\n"
     "     aby usunąć kilka komponentów.\n"
     "     Przykłady:\n"
     "     1) Usuń komponent poczty Horde:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "     2) Usuń obsługę Javy i serwer poczty qmail:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything\n"
     "     Usuwa wybrany produkt ze wszystkimi jego komponentami.\n"
     "     Przykład:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_selector",
     "Każdy SELECTOR jest jednym z następujących:\n"
     "  ID produktu,      np. '%1%'\n"
     "  poziom wydania,   np. 'stable' lub 'all' bez filtra poziomu\n"
     "  wersja wydania,   np. '%2%'\n"
     "  ID wydania,       np. '%3%'\n"
     "\n"
     "Użyj polecenia 'list', aby sprawdzić, które selektory są poprawne.\n"},
    {"usage_selectors",
     " Opcje wyboru produktu i jego wersji:\n"
     "    --select-product-id <id produktu>\n"
     "     Wybiera produkt według jego ID. Następujące po niej opcje\n"
     "     dotyczą tego produktu: --select-release-id,\n"
     "     --installation-type, --install-component,\n"
     "     --remove-component i --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <id wydania>\n"
     "     Wybiera wydanie produktu według jego ID. Użyj\n"
     "     --show-releases, aby zobaczyć ID wydań.\n"
     "\n"
     "    --select-release-latest\n"
     "     Wybiera najnowsze dostępne wydanie produktu.\n"
     "\n"
     "    --select-release-current\n"
     "     Wybiera zainstalowane wydanie produktu.\n"
     "\n"
     "    --tier <poziomy>\n"
     "     Uwzględnia tylko wydania podanych poziomów wydania,\n"
     "     oddzielonych przecinkami.\n"
     "     Przykład:\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions\n"
     "     Uwzględnia wydania wszystkich poziomów. Bez tej opcji\n"
     "     i bez --tier uwzględniane są tylko wydania poziomów\n"
     "     stable,release,current.\n"
     "\n"},
    {"usage_upgrade",
     " Opcje aktualizacji i podnoszenia parametrów produktu:\n"
     "    --upgrade-installed-components\n"
     "     Aktualizuje lub podnosi parametry zainstalowanych komponentów\n"
     "     wybranego produktu do wybranego wydania.\n"
     "     Przykłady:\n"
     "     1) Zainstaluj najnowsze aktualizacje zainstalowanego Velmo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "     2) Podnieś parametry Velmo do najnowszego dostępnego wydania:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch\n"
     "     Ponownie instaluje najnowszą łatkę wybranego wydania, nawet\n"
     "     jeśli jest już zainstalowana.\n"
     "     Przykład:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_verbose", "Aby zobaczyć pełną listę dostępnych opcji, dodaj '--verbose' lub '-v' do linii polecenia."},
    {"usage_web",
     " Opcje interfejsu WWW:\n"
     "    --web-interface\n"
     "     Uruchamia interfejs WWW Velmo Installera (Wizard). Adres do\n"
     "     otwarcia w przeglądarce jest pokazywany przy uruchomieniu.\n"
     "\n"
     "    --ssl-cert <plik.pem>\n"
     "     Używa certyfikatu i klucza prywatnego z podanego pliku PEM\n"
     "     dla interfejsu WWW.\n"
     "\n"
     "    --without-ssl\n"
     "     Udostępnia interfejs WWW przez zwykły HTTP zamiast HTTPS.\n"
     "\n"},
    {"user_canceled", "Przerwane przez użytkownika"},
    {"package_tool_stop_deferred", "Narzędzie pakietów instaluje; zatrzymanie po jego zakończeniu"},
    {"package_tool_still_running",
     "Narzędzie pakietów %1% (PID %2%) nadal działa; zatrzymanie po jego zakończeniu. Aby zakończyć je od razu (może "
     "to uszkodzić system pakietów): kill -- -%3%"},
    {"pkg_system_repairing", "Wcześniejsze uruchomienie pozostawiło przerwany system pakietów; trwa naprawa: %1%"},
    {"err_pkg_system_repair_failed",
     "System pakietów pozostał przerwany i nie udało się go naprawić. Uruchom to polecenie jako root, a następnie "
     "ponownie rozpocznij instalację:\n%1%"},
    {"pkg_system_repair_pending",
     "Wcześniejsze uruchomienie pozostawiło przerwany system pakietów. Teraz nic nie jest zmieniane; instalacja "
     "najpierw go naprawi: %1%"},
    {"pkg_system_repair_by_admin",
     "Wcześniejsze uruchomienie pozostawiło przerwany system pakietów, a instalacja nie może go naprawić. Teraz nic "
     "nie jest zmieniane; przed instalacją uruchom to polecenie jako root:\n%1%"},
    {"pkg_system_busy", "system pakietów jest zajęty: proces %1% (%2%)"},
    {"restore_left_undone",
     "Nie przywrócono: polecenie nie zakończyło się w ciągu %2% sekund i zostało zatrzymane (inny proces może trzymać "
     "bazę pakietów). Uruchom je samodzielnie, gdy narzędzia pakietów będą wolne:\n%1%"},
    {"warn_apt_cdrom_in_source",
     "Ostrzeżenie: Na liście źródeł APT wykryto źródła CD/DVD.\n"
     "Może to spowodować zawieszenie Instalatora Velmo, gdy APT spróbuje zainstalować coś z CD/DVD."},
    {"warn_deprecated_option", "Ostrzeżenie: Opcja linii polecenia lub pliku konfiguracji '%s' jest przestarzała."},
    {"warning_old_patch_is_not_reinstalled",
     "Ostrzeżenie: Dostępny pakiet z poprawkami jest starszy niż zainstalowana łata,\n"
     "więc nie zostanie ponownie zainstalowany."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Możesz użyć '%s', aby wymusić ponowną instalację starej łatki."},
    {"webinterface_exit_by_timeout", " Instalator Velmo został zamknięty z powodu długiego okresu bezczynności."},
    {"wizard_current_settings", "Bieżące ustawienia:"},
    {"wizard_legend_a_select_all", "(A) Wybierz wszystkie"},
    {"wizard_legend_b_back", "(B) Idź z powrotem"},
    {"wizard_legend_d_deselect_all", "(D) Cofnij wybierz wszystkie"},
    {"wizard_legend_f_forward", "(F) Idź dalej"},
    {"wizard_legend_f_forward_skip_params", "(F) Idź dalej i pomiń specyfikację parametrów"},
    {"wizard_legend_f_forward_specify_params", "(F) Idź dalej i podaj parametry dla wszystkich komponentów"},
    {"wizard_legend_header", "Dostępne akcje:"},
    {"wizard_legend_q_quit", "(Q) Anuluj instalację"},
    {"wizard_legend_r_redefine_params_all", "(R) Podaj ponownie parametry dla wszystkich komponentów"},
    {"wizard_legend_r_redefine_params_one", "(R) Zdefiniuj ponownie wartości które właśnie wpisałem"},
    {"wizard_legend_s_advanced_settings", "(S) Pokaż zaawansowane ustawienia"},
    {"wizard_legend_s_show_packages", "(S) Pokaż listę pakietów"},
    {"wizard_legend_u_specify_undefined_params", "(U) Idź dalej i podaj tylko niezdefiniowane parametry"},
    {"wizard_no_item_num", "Na liście nie ma elementu o tym numerze."},
    {"wizard_no_such_file", "Podany plik nie istnieje."},
    {"wizard_prompt_action", "Wybierz akcję"},
    {"wizard_prompt_action_or_number", "Wybierz akcję lub numer"},
    {"wizard_prompt_action_or_number_retry", "Wpisz numer lub znak akcji z powyższej legendy"},
    {"wizard_prompt_action_retry", "Wpisz jeden ze znaków z powyższej legendy"},
    {"wizard_prompt_number", "Wybierz numer"},
    {"wizard_prompt_number_retry", "Wpisz numer z powyższej listy, aby wybrać element"},
    {"yesno_retry", "Wpisz Y, aby odpowiedzieć tak, lub N, aby odpowiedzieć nie"},
};
}  // namespace

// The only function this file defines, and the only way its table gets out, since the array is
// invisible to other source files. It writes into the catalog passed by reference and returns
// nothing, so the caller owns the catalog and must keep it alive during the call. The array is
// passed by name with no row count, and the table has no end marker, so its length is available
// only from the array type. A new row therefore needs no change here, but turning the table into a
// plain pointer would lose that length.
void fill_catalog_pl_general(catalog_t& catalog) { fill_from_table(catalog, table); }
