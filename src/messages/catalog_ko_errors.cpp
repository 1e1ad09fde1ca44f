// Korean texts of the error catalog.
#include "messages/CatalogTables.h"

namespace {
// Pairs message keys with Korean text for installer errors and parameter checks, and loads the
// pairs into a catalog the caller supplies. Text reaches that catalog through the fill function at
// the end, which hands over the whole table. Placeholders are part of each row's contract: plain
// %s carries no index, so in err_bool_val the bad value comes first and the parameter name second,
// and rewording must keep that order. Numbered ones may repeat: in err_opt_setting_required, %1% =
// port and %4% = --set-option end the text with "--set-option port=<값>". Paired particles such as
// 을(를) stay because the inserted word decides which form fits.
const CatalogEntry table[] = {
    {"err_aptget_update_exec", "apt-get 유틸리티로 패키지 목록을 업데이트하지 못했습니다."},
    {"err_bad_component", "구성 요소 설명이 잘못되었습니다."},
    {"err_bad_deps", "패키지 종속성 문제로 인해 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_bad_keypackages", "제품 구성 요소 '%s'의 주요 패키지 목록을 만들지 못했습니다."},
    {"err_bad_match_arg",
     "설치 프로그램 내부 오류: 텍스트 문자열 대신 NULL 인수가 지정되었습니다(Regexp:match(), 줄 31)."},
    {"err_bad_pkgtag", "Velmo Installer 구성 파일에 오류가 있습니다."},
    {"err_bad_regexp", "정규식 '%s'을(를) 컴파일할 수 없음: %s"},
    {"err_bad_semnum", "파일을 잠그는 동안 오류가 발생했습니다. Lock, 줄 ..의 오류"},
    {"err_bad_src_nargs", "매개 변수를 3개 또는 5개 지정해야 합니다."},
    {"err_bad_subexpr",
     "설치 프로그램 내부 오류: 정규식이 하위 식 없이 컴파일되었습니다(Regexp::getNumSubexpr(), 줄 45)."},
    {"err_bad_subexpr2", "설치 프로그램 내부 오류: 정규식이 하위 식 없이 컴파일되었습니다(Regexp::matchSub(), 줄 52)."},
    {"err_bad_submatch", "getMatch 함수가 실패했습니다. 이 함수는 하위 식과 함께 컴파일된 정규식만 허용합니다."},
    {"err_badmatch",
     "설치 프로그램 내부 오류: 하위 식을 가져올 성공한 일치 항목이 없습니다(Regexp::getMatch(), 줄 78)."},
    {"err_basepkg_noread", "내부 오류: Package 클래스에서 readInfo() 메서드를 지원하지 않습니다"},
    {"err_binf3_build", "%s 파일에서 루트 요소의 이름이 잘못되었습니다"},
    {"err_binf3_compkey", "구성 요소 %s의 주요 패키지 목록이 비어 있습니다."},
    {"err_binf3_comps", "%s 파일에서 제품 구성 요소 목록을 찾을 수 없습니다"},
    {"err_binf3_nocomps2", "제품 구성 요소 목록이 비어 있습니다."},
    {"err_bool_val",
     "잘못된 값 '%s'이(가) 매개 변수 '%s'에 지정되었습니다.\n"
     "이 매개 변수에는 'yes' 또는 'no' 값만 사용할 수 있습니다."},
    {"err_build_incomp", "설치하려는 빌드 버전이 운영 체제에 맞지 않습니다."},
    {"err_build_notfound",
     "지정한 제품 빌드를 사용할 수 없습니다.\n"
     "--mirror-os 옵션을 사용하여 다른 빌드를 지정하십시오."},
    {"err_cache_descend", "패키지 설명의 형식이 잘못되었습니다."},
    {"err_cache_multitag", "패키지 설명에 중복 항목이 있습니다."},
    {"err_cache_pkgvers", "패키지 설명에 버전 번호가 없습니다."},
    {"err_cache_semicolon", "패키지 설명의 항목 형식이 잘못되었습니다. 두 번째 문자가 콜론이 아닙니다."},
    {"err_cache_shortline",
     "패키지 설명의 형식이 잘못되었습니다.\n"
     "줄 중 하나가 설명이 되기에는 너무 짧습니다."},
    {"err_cache_unexpend", "파일이 불완전합니다"},
    {"err_chk_exclusive", "다른 Velmo Installer 사본이 실행 중인지 확인할 수 없습니다."},
    {"err_cmd_override",
     "잘못된 옵션 조합이 지정되었습니다.\n"
     "%s 옵션과 %s 옵션은 함께 사용할 수 없습니다.\n"
     "자세한 내용은 설치 프로그램의 도움말 페이지를 참조하십시오(--help-options 옵션으로 Velmo Installer 실행)."},
    {"err_cmd_upgrade_no_product",
     "먼저 위 표 또는 'list' 명령 출력에서 업그레이드할 제품의 ID를 명령줄에 추가하십시오."},
    {"err_cmd_upgrade_no_release",
     "명령줄에 제품 ID와 릴리스 버전이 모두 있거나 릴리스 ID가 있는지 확인하십시오. 가능한 값은 위 표 또는 'list' "
     "명령의 출력을 참조하십시오."},
    {"err_cmd_upgrade_no_smth", "'upgrade' 명령을 사용하려면 릴리스를 명시적으로 지정해야 합니다. "},
    {"err_comp_instalr", "구성 요소 %s이(가) 이미 설치되어 있습니다."},
    {"err_comp_notavail", "구성 요소 %s을(를) 사용할 수 없습니다."},
    {"err_comp_required",
     "구성 요소 %s을(를) 제외할 수 없음:\n"
     "필수 구성 요소입니다."},
    {"err_comp_uninstall_not_supported", "구성 요소 %s은(는) 제거할 수 없습니다."},
    {"err_comprem_required",
     "구성 요소 %s을(를) 제거할 수 없음:\n"
     "필수 구성 요소입니다."},
    {"err_config_parse",
     "%s 파일의 구문 오류:\n"
     "%s"},
    {"err_copy1", "%s 파일이 없으므로 이 파일을 복사할 수 없습니다."},
    {"err_copy2", "%s 파일 대신 %s 디렉터리가 있으므로 파일을 복사할 수 없습니다."},
    {"err_copy3", "같은 이름의 파일이 이미 존재하기 때문에 %s 파일을 %s(으)로 복사할 수 없습니다."},
    {"err_csv_no_quote",
     "쉼표로 구분된 목록의 형식이 잘못되었습니다.\n"
     "공백이 포함된 값을 지정할 때는\n"
     "각 값을 큰따옴표로 묶으십시오."},
    {"err_curl_init", "'curl' 라이브러리를 초기화하지 못했습니다."},
    {"err_library_missing",
     "라이브러리 %1%을(를) 불러올 수 없습니다. 이 라이브러리를 제공하는 패키지(Debian 및 Ubuntu에서는 %2%)를 설치한 후 "
     "설치 프로그램을 다시 실행하십시오."},
    {"err_curl_setup", "패키지 다운로드를 위해 'curl' 라이브러리를 설정하지 못했습니다."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom은 비대화형 모드에서 허용되지 않습니다. 사용자 지정 설치를 수행하려면 "
     "--install-component 옵션을 사용하십시오."},
    {"err_deb_info_apt_cache", "apt 리포지토리에서 %s 패키지에 대한 정보를 가져오지 못했습니다."},
    {"err_deb_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음:\n"
     "dpkg-query 유틸리티의 출력을 읽지 못했습니다."},
    {"err_deb_initobj", "내부 오류: 호환되지 않는 시스템 구성기 유형입니다."},
    {"err_deb_inst_exec", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_deb_options", "기본 설치 옵션을 패키지에 전달할 수 없습니다."},
    {"err_debconf_exec", "debconf-set-selections 유틸리티를 실행하지 못했습니다."},
    {"err_debinstall", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_deps_badpkg", "시스템에서 %s 패키지를 제거할 때까지 설치를 진행할 수 없습니다."},
    {"err_deps_install_build",
     "\"%s\"에 대한 종속성(다음 패키지에 필요:\n"
     " \"%s\")을 해결할 수 없습니다."},
    {"err_deps_nochance", "패키지 종속성 문제로 인해 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_deps_resolve_build", "\"%s\" 패키지를 설치할 수 없습니다."},
    {"err_downgrade",
     "시스템에 최신 버전의 %s 패키지가 설치되어 있습니다.\n"
     "설치를 계속하지 않습니다.\n"
     " \n"
     "운영 체제 공급업체의 사이트에서 최신 패키지를 설치한 것으로 보입니다.\n"
     "제품 패키지를 설치하려면 Velmo Installer가 공급업체의 패키지 리포지토리를\n"
     "가리키도록 해야 합니다. 이렇게 하려면 서버의 /root/ 디렉터리에 .setwrightrc라는\n"
     "이름의 텍스트 파일을 만들고 파일에 다음 줄을 추가하십시오.\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "여기서 <type>은 \"repomd\" 값으로, <priority>는 1 ~ 999 사이의 숫자(999가 가장 높은\n"
     "우선순위)로, <url>은 공급업체 업데이트 소스의 URL로 바꿔야 합니다. <username> 및\n"
     "<password> 값은 공급업체 사이트에 인증이 필요한 경우에만 필요합니다. 파일을 저장하고\n"
     "텍스트 편집기를 종료하십시오. 그런 다음 Velmo Installer를 다시 실행하십시오."},
    {"err_download_mkdir", "%s 디렉터리를 만들 수 없습니다."},
    {"err_dpkg_arch_register",
     "%s 아키텍처를 추가할 수 없습니다. `/usr/bin/dpkg --add-architecture %s` 명령을 직접 실행하고 설치 또는 "
     "업그레이드를 다시 시작하십시오."},
    {"err_empty_comp", "%s 구성 요소에 패키지가 없습니다."},
    {"err_empty_output", "%s 유틸리티에서 받은 데이터가 없습니다."},
    {"err_empty_version", "버전이 지정되지 않았습니다. Version, 줄 91의 오류."},
    {"err_examine_launch_failed", "검사 스크립트 '%s'을(를) 시작하지 못했습니다."},
    {"err_examine_stopped",
     "\n"
     " 발견된 문제를 모두 해결하고 Velmo Installer를 다시 실행하십시오."},
    {"err_exec_cmd_not_found", "외부 명령 %s을(를) 실행하지 못함: 명령을 찾을 수 없음"},
    {"err_exec_dpkg_arch_register", "`/usr/bin/dpkg --add-architecture %s` 명령을 실행할 수 없습니다"},
    {"err_exec_execfail", "외부 명령을 실행하지 못했습니다."},
    {"err_exec_forkfail", "외부 명령의 프로세스를 시작하지 못했습니다."},
    {"err_exec_pipefail", "외부 명령의 파이프를 만들지 못했습니다."},
    {"err_exec_signal", "외부 명령이 신호에 의해 종료되었습니다."},
    {"err_exec_systemfail", "명령 셸 /bin/sh를 실행하지 못했습니다."},
    {"err_ext_catalog_collect_packages", "확장 카탈로그 패키지를 수집하지 못함: %s."},
    {"err_ext_catalog_feed_dwnld",
     "URL %s에서 확장 카탈로그 피드를 다운로드하지 못함:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "확장 카탈로그 피드를 구문 분석하지 못함: %s."},
    {"err_ext_catalog_feed_parse_item", "확장 카탈로그 피드 항목을 구문 분석하지 못함: %s."},
    {"err_file_create", "%s 파일을 만들 수 없습니다"},
    {"err_fileread1", "%s 파일을 열 수 없음: %s."},
    {"err_fileread2", "%s 파일을 읽을 수 없음: %s."},
    {"err_filewrite1", "쓰기 위해 %s 파일을 열 수 없음: %s."},
    {"err_filewrite2", "%s 파일에 쓸 수 없음: %s."},
    {"err_hold_replace", "시스템에 교체하지 않도록 지시했으므로 %s 패키지를 교체할 수 없습니다."},
    {"err_holdpkgs_list", "설치 프로그램 구성 파일의 HOLD_PACKAGES 매개 변수에 잘못된 값이 지정되었습니다."},
    {"err_incompatible_products", "'%s' 제품과 '%s' 제품은 같은 서버에 설치할 수 없습니다."},
    {"err_inf3_bcfg", "'config' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_noid", "%s 파일에서 루트 요소의 'id' 특성을 찾을 수 없습니다"},
    {"err_inf3_nonprod",
     "%s 파일의 구문 오류:\n"
     "루트 요소의 이름이 잘못되었습니다."},
    {"err_inf3_norel", "%s 파일에 제품 릴리스 버전 목록이 없습니다"},
    {"err_inf3_osarch", "'os_arch' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osname", "'os_name' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osver", "'os_version' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_parse",
     "%s 파일의 구문 오류:\n"
     "%s"},
    {"err_inf3_relid", "'id' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_relname", "'name' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_relver", "'version' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_root", "%s 파일에서 XML 루트 요소를 찾을 수 없습니다"},
    {"err_inf3_upgalw", "'upgrade_allowed_from' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_vndr", "'os_vendor' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf_fname", "'config' 빌드 특성이 비어 있습니다."},
    {"err_installation_stopped", "설치를 계속하지 않습니다"},
    {"err_installation_stopped_apt_error", "apt-get이 실패했으며 다음 메시지를 표시했습니다:"},
    {"err_kern_inst",
     "설치하려면 운영 체제 커널을 업데이트해야 합니다.\n"
     "설치 프로그램이 커널 패키지를 설치하도록 허용하려면 --allow-kernel-install 옵션을 사용하여 실행하십시오."},
    {"err_kernel_depsproblem", "커널 패키지를 설치할 수 없습니다."},
    {"err_lock_failed", "%s 파일을 잠글 수 없음: %s"},
    {"err_lock_file", "시스템 오류로 인해 %s 파일을 잠글 수 없음: %s"},
    {"err_lock_get", "시스템 오류로 인해 <파일 이름> 파일을 잠글 수 없습니다."},
    {"err_lock_locked", "Velmo Installer가 이미 실행 중입니다."},
    {"err_lock_shutdown", "%s 파일의 잠금을 해제할 수 없습니다"},
    {"err_lock_test", "%s 파일이 잠겨 있는지 확인할 수 없음: %s"},
    {"err_malfrm_src", "추가 소스를 잘못 지정했습니다."},
    {"err_md5_pre", "%s 파일의 MD5 체크섬을 계산할 수 없습니다."},
    {"err_mirr_src", "미러링할 원격 서버를 지정하십시오."},
    {"err_mirror_distfiles", "포트의 배포 파일을 미러링하지 못했습니다."},
    {"err_mirror_order",
     "옵션이 잘못된 순서로 지정되었습니다.\n"
     "먼저 --select-release-id 옵션을 사용하여 릴리스 버전을 지정한 다음 --mirror-os 옵션을 사용하여 다운로드할 빌드를 "
     "지정하십시오."},
    {"err_misfile", "%s 파일을 찾을 수 없습니다."},
    {"err_misheaders", "Velmo Installer 구성 파일 %s과(와) %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_missing_attr", "%s 특성을 찾을 수 없습니다."},
    {"err_mk5check", "%s 파일의 MD5 체크섬이 구성 파일에 지정된 값과 일치하지 않습니다."},
    {"err_mkdir", "%s 디렉터리를 만들 수 없음: %s"},
    {"err_no_apt", "시스템에서 'apt' 유틸리티를 찾을 수 없습니다."},
    {"err_no_cm", "SourceSysStd, 줄 36의 내부 오류: ComponentManager 개체가 없습니다."},
    {"err_no_command",
     "명령 옵션을 지정하지 않았습니다. \n"
     "명령 옵션 목록을 보려면 Velmo Installer 유틸리티를 --help 옵션과 함께 실행하십시오."},
    {"err_no_debpartver", "DebVersion, 줄 <줄 번호>에서 내부 오류가 발생했습니다"},
    {"err_no_inst_types", "설치 유형은 아직 설치되지 않은 제품에 대해서만 선택할 수 있습니다."},
    {"err_no_installed_product", "시스템에 설치된 제품이 없습니다. 설치를 계속하지 않습니다."},
    {"err_no_prod_rel_id_advice",
     "설치할 수 있는 제품과 최신 릴리스 목록을 보려면 --show-releases 옵션 또는 'list' 명령으로 Velmo Installer를 "
     "실행하십시오. 설치 소스의 모든 제품과 릴리스 목록을 보려면 --show-all-releases 옵션 또는 'list-all' 명령을 "
     "사용하십시오."},
    {"err_no_product_id", "설치 소스에 ID가 '%s'인 제품이 없습니다."},
    {"err_no_release_id", "설치 소스에 ID가 '%s'인 '%s' 제품의 릴리스가 없습니다."},
    {"err_no_space2", "사용 가능한 디스크 공간이 부족하여 파일을 다운로드하지 못했을 수 있습니다.\n"},
    {"err_non_digit", "숫자 형식이 잘못되었습니다."},
    {"err_noquote_closed", "닫는 따옴표를 찾을 수 없습니다."},
    {"err_not_domain", "올바른 도메인 이름을 지정하십시오(예: example.com)"},
    {"err_not_email", "올바른 이메일 주소를 지정하십시오(예: admin@example.com)"},
    {"err_not_float_number", "지정한 값이 숫자가 아닙니다. 숫자와 소수점만 사용할 수 있습니다."},
    {"err_not_hostname", "올바른 호스트 이름을 지정하십시오(예: host.example.com)"},
    {"err_not_root", "Velmo Installer는 root 권한으로 실행해야 합니다."},
    {"err_not_url", "protocol://path 형식으로 URL을 지정하십시오"},
    {"err_open_missingdir", "%s 디렉터리를 찾을 수 없습니다."},
    {"err_opt_conflict", "'--%s' 옵션과 '--%s' 옵션은 함께 지정할 수 없습니다"},
    {"err_opt_int_uninst_wo_rm_everything", "--interactive-uninstall 옵션은 --remove-everything과 함께만 사용됩니다"},
    {"err_opt_list_requires_exact_release",
     "--presets, --components 및 --options 옵션을 사용하려면 정확한 릴리스를 릴리스 ID 또는 제품 ID와 버전으로 "
     "지정해야 합니다"},
    {"err_opt_need_prod_id", "명령줄에 제품 ID 선택 항목을 추가하여 변경할 제품을 지정하십시오. 현재 설치된 제품: %s."},
    {"err_opt_no_installed_prods", "시스템에 설치된 제품이 없습니다. 제품을 설치하려면 'install' 명령을 사용하십시오."},
    {"err_opt_no_rel_for_version_in_prod_id", "버전이 '%s'인 릴리스를 '%s' 제품에서 찾을 수 없습니다"},
    {"err_opt_no_rel_id", "ID가 '%s'인 릴리스를 찾을 수 없습니다"},
    {"err_opt_only_prod_id_selector", "'%s' 명령에는 제품 ID 선택 항목만 허용됩니다."},
    {"err_opt_panel_only_requires_velmo",
     "--panel-only 옵션을 사용하려면 제품 ID 선택 항목이 '%s'이어야 합니다. 지정된 값: '%s'"},
    {"err_opt_parse_add",
     "이 명령에 사용 가능한 옵션에 대한 자세한 내용을 보려면 'help %s -v' 옵션으로 Velmo Installer를 실행하십시오."},
    {"err_opt_repatch_skip_patch_conflict",
     "--reinstall-patch(또는 --repatch) 옵션과 --skip-patch 옵션은 함께 사용할 수 없습니다"},
    {"err_opt_requires", "'--%s' 옵션을 사용하려면 '--%s' 옵션을 지정해야 합니다"},
    {"err_opt_selector_ambigous", "선택 항목 '%s'이(가) 모호합니다. "},
    {"err_opt_selector_multiple_prod_ids", "여러 제품을 한 번에 선택할 수 없습니다: %s. "},
    {"err_opt_selector_multiple_rel_ids", "여러 릴리스 ID를 한 번에 선택할 수 없습니다: %s. "},
    {"err_opt_selector_multiple_versions", "여러 버전을 한 번에 선택할 수 없습니다: %s. "},
    {"err_opt_selector_no_match",
     "선택 항목 '%s'이(가) 제품 ID, 릴리스 ID, 릴리스 계층 또는 릴리스 버전과 일치하지 않습니다. "},
    {"err_opt_selector_only_one", "명령줄에 그중 하나만 지정하십시오."},
    {"err_opt_selector_rel_id_and_version", "릴리스 ID '%s'과(와) 버전 '%s'을(를) 한 번에 선택할 수 없습니다. "},
    {"err_opt_selector_use_list", "알려진 항목을 나열하려면 'list' 또는 'list-all' 명령을 사용하십시오."},
    {"err_opt_show_options_wo_components", "--show-options 옵션은 --show-components와 함께만 사용됩니다"},
    {"err_opt_unknown_command",
     "알 수 없는 명령: %s\n"
     "사용 가능한 명령 목록을 보려면 인수 없이 'help' 명령을 사용하십시오."},
    {"err_opt_version_requires_prod_id", "릴리스를 지정하려면 버전 '%s'과(와) 함께 제품 ID를 지정해야 합니다"},
    {"err_param_invalid", "설정 '%s'의 값이 잘못되어('%s') 적용할 수 없습니다"},
    {"err_opt_setting_required", "설정 '%1%'(%2%, 제품 '%3%')에 값이 필요합니다. %4% %1%=<값>(으)로 지정하십시오."},
    {"err_passwds_missmatch", "지정한 암호가 일치하지 않습니다"},
    {"err_passwd_empty", "암호는 비워 둘 수 없습니다."},
    {"err_pkg_dwnld",
     "%s 파일을 다운로드하지 못함:\n"
     "%s"},
    {"err_pkginst_up2date", "up2date 유틸리티가 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_up2date_exec", "up2date 유틸리티를 실행하지 못했습니다."},
    {"err_pkginst_yum", "Yum 유틸리티가 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_yum_exec", "Yum 유틸리티를 실행하지 못했습니다."},
    {"err_pkgread", "%s 패키지 파일을 읽지 못했습니다."},
    {"err_post_actions_failed", "설치 POST 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조)."},
    {"err_prep_actions_failed",
     "설치 PREP 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조). 설치가 롤백되었습니다."},
    {"err_prep_group", "패키지 종속성 문제가 있어 요청한 패키지를 설치할 수 없습니다."},
    {"err_prod_keypkg", "%s 파일에서 제품의 주요 패키지 목록을 찾을 수 없습니다"},
    {"err_prod_nocurrent", "'%s' 제품이 아직 설치되지 않았습니다."},
    {"err_prod_ver_already_installed",
     "%s 버전의 '%s' 제품이 이미 설치되어 있습니다. 업데이트하려면 'update' 명령을, 추가 구성 요소를 설치하려면 'add' "
     "명령을 사용하십시오."},
    {"err_prodpkg_read", "제품 패키지에 대한 정보를 읽지 못했습니다."},
    {"err_radiogroup_multiselect",
     "구성 요소 %s과(와) %s은(는) 같은 라디오 그룹에 속하므로 동시에 선택할 수 없습니다."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "등호(=)가 없습니다.\n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_line",
     "'%s'\n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_param", "rc 파일의 알 수 없는 매개 변수: "},
    {"err_rc_syntax", "Velmo Installer 구성 파일의 구문 오류:"},
    {"err_rc_value",
     "'%s' - 매개 변수 값이 없습니다.\n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rcfile_open", "설치 프로그램 구성 파일 %s을(를) 읽을 수 없습니다."},
    {"err_regexp_nomem", "정규식을 일치시키는 데 필요한 메모리가 부족합니다."},
    {"err_regexp_nomem2", "하위 식이 있는 정규식을 일치시키는 데 필요한 메모리가 부족합니다."},
    {"err_rel_nocurrent",
     "ID가 '%s'인 제품의 현재 설치된 버전을 설치 소스에서 더 이상 사용할 수 없습니다.\n"
     "소프트웨어 업데이트를 받으려면 사용 가능한 다음 제품 버전으로 업그레이드하십시오."},
    {"err_rel_notfound",
     "지정한 릴리스 버전이 서버에 없습니다.\n"
     "사용 가능한 릴리스 버전을 확인하려면 --show-releases 옵션 또는 'list' 명령으로 Velmo Installer 유틸리티를 "
     "실행하십시오."},
    {"err_rel_notsupp", "선택한 릴리스 버전은 운영 체제에서 사용할 수 없습니다."},
    {"err_repodata_badcond", "repodata 리포지토리 '%s'의 오류: 종속성 설명에 알 수 없는 조건 '%s'이(가) 있습니다."},
    {"err_repodata_checksum_type",
     "%s 파일(yum 리포지토리 '%s')을 확인할 수 없습니다. repodata/repomd.xml에 있는 체크섬의 형식 '%s'을(를) 알 수 "
     "없습니다."},
    {"err_repodata_open_checksum_type",
     "%s 파일(yum 리포지토리 '%s')을 확인할 수 없습니다. repodata/repomd.xml에 있는 압축 해제된 내용의 체크섬 형식 "
     "'%s'을(를) 알 수 없습니다."},
    {"err_repodata_checksum_mismatch",
     "%s 파일(yum 리포지토리 '%s')이 repodata/repomd.xml의 체크섬과 일치하지 않습니다(%s %s, 파일의 값은 %s). 미러에서 "
     "또는 전송 중에 변경되었을 수 있으므로 이 파일은 전혀 사용하지 않습니다."},
    {"err_repodata_open_checksum_mismatch",
     "%s 파일(yum 리포지토리 '%s')의 압축 해제된 내용이 repodata/repomd.xml의 체크섬과 일치하지 않습니다(%s %s, 내용의 "
     "값은 %s). 미러에서 또는 전송 중에 변경되었을 수 있으므로 이 내용은 전혀 사용하지 않습니다."},
    {"err_repodata_no_checksum",
     "경고: yum 리포지토리 '%s'의 repodata/repomd.xml에 %s의 체크섬이 없습니다. 파일을 확인하지 않고 사용합니다."},
    {"err_repodata_badnumber", "%s 파일의 숫자 형식이 잘못되었습니다,  %s."},
    {"err_repodata_depname",
     "repodata 리포지토리 '%s'의 오류.\n"
     "종속성 이름이 없습니다."},
    {"err_repodata_sync", "repodata 구성 파일 %s과(와) %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_repodata_sync2", "repodata 구성 파일 %s과(와) %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_retry_arg", "%s 옵션의 인수가 잘못됨: 양의 정수여야 합니다"},
    {"err_rmfile2", "%s 파일을 삭제할 수 없음: %s"},
    {"err_rmhold", "시스템에 제거하지 않도록 지시했으므로 %s 패키지를 제거할 수 없습니다."},
    {"err_rpm_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음:\n"
     "rpm 유틸리티의 출력을 읽지 못했습니다."},
    {"err_rpm_info_full", "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음:"},
    {"err_rpm_info_full_read",
     "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음:\n"
     "rpm 유틸리티의 출력을 열지 못했습니다."},
    {"err_rpm_info_full_read_done",
     "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음:\n"
     "rpm 유틸리티의 출력을 읽지 못했습니다."},
    {"err_self_upgrade_failed", "필요한 버전의 Velmo Installer를 가져올 수 없음: "},
    {"err_self_upgrade_no_md5sum", "새 Velmo Installer 바이너리의 MD5 합계를 다운로드할 수 없습니다."},
    {"err_selfupg_avail_ver_too_low", "다운로드한 %s 버전은 선택한 제품을 설치하기에 적합하지 않습니다."},
    {"err_show_pkglist", "패키지 목록을 표시할 수 없습니다."},
    {"err_spsepval",
     "'%s' 줄에 구문 오류가 있습니다.\n"
     "값을 공백으로 구분해야 합니다."},
    {"err_src_args", "추가 소스 지정이 잘못됨: '%s'"},
    {"err_src_priority",
     "--add-source 옵션을 사용하여 추가 소스를 잘못 지정했습니다.\n"
     "우선순위는 1 ~ 999 범위로 지정해야 합니다."},
    {"err_src_xmlblist", "--enable-xml-output 옵션과 --show-os-list 옵션은 함께 사용할 수 없습니다."},
    {"err_srcs_empty", "패키지를 다운로드할 위치를 지정하지 않았으므로 패키지를 가져올 수 없습니다."},
    {"err_source_unreadable",
     "설치 소스 %s을(를) 읽을 수 없습니다. --source <URL 또는 products.inf3가 있는 디렉터리>로 소스를 지정하십시오."},
    {"err_ssl_strong_recomended",
     "경고: 관리자 암호가 가로채이지 않도록 보안 연결을 통해\n"
     "웹 기반 설치 마법사에 연결하는 것이 좋습니다. 이렇게 하려면\n"
     "installer_file_name --web-interface --ssl-cert /root/my_server_cert.pem을\n"
     "실행하십시오. 여기서 /root/my_server_cert.pem은 Velmo에 대한 연결을 보호하는 데\n"
     "사용할 SSL 인증서의 경로입니다. 인증 기관에서 구입한 유효한 SSL 인증서나\n"
     "자체 서명된 SSL 인증서를 사용할 수 있습니다.\n"
     "보안 위험을 이해하고 연결을 보호하지 않기로 선택한 경우\n"
     "다음 명령을 실행하십시오:\n"
     "installer_file_name --web-interface --without-ssl\n"},
    {"err_stopped_by_user", "사용자의 요청으로 설치가 중지되었습니다. "},
    {"err_syscache_open", "%s 파일을 열지 못했습니다."},
    {"err_syscache_read", "%s 파일에서 패키지 설명을 읽지 못했습니다."},
    {"err_sysconf_init", "내부 오류: 호출된 함수의 순서가 잘못되었습니다."},
    {"err_unable_to_satisfy_version",
     "필요한 버전 '%s'을(를) 서버에서 찾을 수 없습니다.\n"
     "설치 소스의 구성 오류 때문일 수 있습니다."},
    {"err_undef_wmode", "main, 줄 348의 내부 오류: 알 수 없는 작업 모드입니다."},
    {"err_ungzip_repodata_filelist", "%s 파일의 압축을 풀 수 없음:"},
    {"err_ungzip_repodata_primary", "%s 파일의 압축을 풀 수 없음:"},
    {"err_unkn_arg",
     "명령줄 구문 분석 오류: 옵션 뒤에 더 이상 인수가 있으면 안 됩니다.\n"
     "마지막 옵션 뒤에서 다음 인수가 발견되었습니다:\n"},
    {"err_unkn_comp_status", "ComponentsReporter, 줄 112의 내부 오류: 구성 요소의 설치 상태를 알 수 없습니다."},
    {"err_unkn_option",
     "알 수 없는 옵션이 지정되었습니다. 사용 중인 옵션 기반 인터페이스에서 사용 가능한 옵션을 보려면 --help-options "
     "옵션으로 Velmo Installer를 실행하십시오."},
    {"err_unkn_pkgtype", "Installer, 줄 251의 내부 오류: 알 수 없는 패키지 유형입니다."},
    {"err_unlock_failed", "%s 파일의 잠금을 해제할 수 없음: %s"},
    {"err_up2date_configure_failed", "up2date 유틸리티를 구성하지 못했습니다."},
    {"err_user_lost", "Ctrl + D를 눌러 세션을 종료했습니다."},
    {"err_yum_no_repos", "활성화된 Yum 리포지토리가 없습니다. 설치할 수 없습니다."},
    {"err_yum_not_found", "시스템에 Yum 유틸리티가 설치되어 있지 않습니다."},
    {"err_yum_version_unsupported",
     "지원되지 않는 Yum 버전이 감지되었습니다(3.2.22 이상 필요).\n"
     "설치를 계속하지 않습니다.\n"
     "시스템에 최신 업데이트를 설치한 후 다시 시도하십시오."},
    {"param_bool_words", "yes 또는 no로 답하십시오(y, n, true, false도 사용할 수 있습니다)."},
    {"param_enum_choices", "다음 값 중 하나를 선택하십시오: %s."},
    {"param_float_max", "%s 이하의 숫자를 지정하십시오."},
    {"param_float_min", "%s 이상의 숫자를 지정하십시오."},
    {"param_float_range", "%s에서 %s 사이의 숫자를 지정하십시오."},
    {"param_integer_max", "%s 이하의 정수를 지정하십시오."},
    {"param_integer_min", "%s 이상의 정수를 지정하십시오."},
    {"param_integer_not_number", "정수를 지정하십시오."},
    {"param_integer_range", "%s에서 %s 사이의 정수를 지정하십시오."},
    {"param_password_contains_invalid_characters", "지정한 암호에 지원되지 않는 기호가 있습니다."},
    {"param_password_policy_not_valid", "지정한 암호가 올바르지 않습니다."},
    {"param_password_policy_too_long", "지정한 암호가 너무 길어서 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_policy_too_short", "지정한 암호가 너무 짧아서 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_policy_too_simple",
     "지정한 암호가 충분히 복잡하지 않아서 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_too_long", "지정한 암호가 너무 깁니다. 암호는 %s자 이하여야 합니다."},
    {"param_password_too_short", "지정한 암호가 너무 짧습니다. 암호는 %s자 이상이어야 합니다."},
    {"param_password_validation_failed", "알 수 없는 이유로 지정한 암호의 유효성을 검사할 수 없습니다."},
    {"param_path_contains_invalid_characters", "지정한 경로에 지원되지 않는 문자가 있습니다. 라틴 문자만 지원됩니다."},
    {"param_path_not_directory", "지정한 경로가 디렉터리가 아닙니다."},
    {"param_path_not_exists", "지정한 경로가 없습니다."},
    {"param_path_not_full", "지정한 경로가 전체 경로가 아닙니다. 전체 경로를 지정하십시오."},
    {"param_path_not_valid", "지정한 경로가 올바르지 않습니다."},
    {"param_string_not_matching", "값에 여기에서 사용할 수 없는 문자가 있습니다."},
    {"param_string_too_long", "값이 너무 깁니다. 값은 %s자 이하여야 합니다."},
    {"param_string_too_short", "값이 너무 짧습니다. 값은 %s자 이상이어야 합니다."},
};
}  // namespace

// Gives the rest of the program its way to these rows: the table sits in an unnamed namespace, so
// it has internal linkage and cannot clash with the table of the same name behind
// fill_catalog_ko_general. No row count is passed or kept here, and the array takes its size from
// its initializer, so a new message needs only a new row. The catalog comes in by reference and
// stays owned by the caller. What happens to a key that is already present is decided in
// fill_from_table, not here.
void fill_catalog_ko_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
