// Korean texts of the general catalog.
#include "messages/CatalogTables.h"

namespace {
// Supplies the Korean wording for wizard pages, progress lines, warnings and command-line help,
// and adds it to the caller's catalog in one call. Some rows are fragments whose edge spaces
// matter: releases_upgrade_request2 opens with a particle that must follow a name. Adjacent
// literals join with nothing between them, so a line breaks only at \n, and a double backslash
// prints one, as in the shell continuations of usage_install. The diskspace rows use %.2f, which
// in printf style needs a floating-point value: 12.5 shows as 12.50. Numbered marks may appear out
// of order: restore_left_undone shows %2%, the seconds, before %1%, the command.
const CatalogEntry table[] = {
    {"Setwright", "Velmo Installer"},
    {"added_comps_by_deps", "선택한 구성 요소에 필요하기 때문에 다음 구성 요소가 설치됩니다:"},
    {"ask_customer_feedback",
     "설치 및 업그레이드 문제를 포함하여 발생한 문제에 대한 정보를 보내 \n"
     "Velmo가 더 나은 제품을 만들 수 있도록 도와주시겠습니까?"},
    {"check_system_packages", "설치된 패키지를 확인하는 중... "},
    {"checking_comps_status", "설치된 제품 구성 요소를 감지하는 중입니다."},
    {"checking_deps", "패키지 종속성이 해결되었는지 확인하는 중입니다."},
    {"components_allready_installed",
     "최신 버전의 제품과 선택한 모든 구성 요소가 이미\n"
     "설치되어 있습니다. 설치를 계속하지 않습니다."},
    {"components_atleast_one", "계속하려면 구성 요소를 하나 이상 선택해야 합니다."},
    {"components_deny_implicit_remove",
     "이 구성 요소를 제거하려면, 암시적으로 제거할 수 없는 구성 요소를 먼저 제거해야 합니다. "},
    {"components_install_also", "다음 구성 요소를 설치 또는 업그레이드: "},
    {"components_install_remove_them", "이 작업을 수행하시겠습니까?"},
    {"components_page_body1", "다음 제품의 구성 요소 표시:"},
    {"components_page_body2", "설치할 %s의 구성 요소를 선택하십시오:"},
    {"components_page_body3", "설치할 구성 요소를 선택하십시오:"},
    {"components_page_bottom_toggle_components", "해당 구성 요소를 전환하려면 번호를 입력하십시오."},
    {"components_page_bottom_toggle_groups",
     "해당 구성 요소를 전환하거나 그룹(<+>로 표시됨)을 보려면 번호를 입력하십시오."},
    {"components_page_hdr", "기본 구성 요소 목록"},
    {"components_page_hdr1", "다음 제품의 주요 구성 요소 목록: "},
    {"components_page_num_selected", "구성 요소 %s/%s개 선택됨"},
    {"components_remove_also", "다음 구성 요소 제거: "},
    {"components_toggle_also", "이 구성 요소의 상태를 전환하려면 다음 작업도 수행해야 합니다."},
    {"components_unmark_also", "다음 구성 요소 선택 취소: "},
    {"comps_option_required", "(필수)"},
    {"comps_option_limits", "제한: %s."},
    {"comps_limit_length_range", "길이 %s~%s"},
    {"comps_limit_length_min", "길이 %s 이상"},
    {"comps_limit_length_max", "길이 %s 이하"},
    {"comps_limit_range", "%s~%s"},
    {"comps_limit_min", "%s 이상"},
    {"comps_limit_max", "%s 이하"},
    {"comps_no_options", "설치 설정이 있는 구성 요소가 없습니다."},
    {"confirm_reinstallation_of_old_patch", "이전 패치를 다시 설치하시겠습니까?"},
    {"deps_long_report",
     "다른 문제도 발생했습니다. 자세한 내용은\n"
     "로그 파일을 참조하십시오: %s.\n"},
    {"deps_report_head", "다음 문제로 인해 설치에 실패할 수 있습니다:"},
    {"diskspace_page_dir_required", "%s: %.2f Mb. \n"},
    {"diskspace_page_hdr", "사용 가능한 디스크 공간 확인"},
    {"diskspace_page_need_free", "%.2f Mb를 확보해야 합니다.\n"},
    {"diskspace_page_required_in_dirs", "다음 디렉터리에 디스크 공간이 필요합니다:\n"},
    {"diskspace_page_total_required", "총 필요 공간: %.2f Mb, 사용 가능 공간: %.2f Mb.\n"},
    {"download_all_done", "모든 파일을 다운로드했습니다."},
    {"download_completed", "완료되었습니다."},
    {"download_done", "완료되었습니다."},
    {"download_ext_catalog_feed", "확장 카탈로그 피드를 다운로드하는 중..."},
    {"download_file", "파일 다운로드 중 "},
    {"download_retry", "%s. %s초 후에 다시 시도합니다..."},
    {"download_retry_progress", "(재시도 %s/%s)"},
    {"download_total_progress", "(%s/%s) "},
    {"dpkg_register_new_arch", "%s 아키텍처 지원을 등록하는 중"},
    {"err_apt_reference",
     "경고: Velmo Installer 구성 파일에 APT 패키지 리포지토리에 대한\n"
     "잘못된 참조가 있습니다. 따라서 이 리포지토리는 미러링되지 않습니다."},
    {"err_chk_md5", "다음 파일의 체크섬을 계산하지 못했습니다. "},
    {"err_dep_from_pkg_unresolved",
     "%s: \"%s\" 종속성에 대한\n"
     "적절한 해결 방법을 찾을 수 없습니다.\n"},
    {"err_get_free_space", "경고: 사용 가능한 디스크 공간을 확인할 수 없습니다: "},
    {"err_no_librpm", "오류: librpm 없이는 RPM 패키지를 설치할 수 없습니다."},
    {"err_no_pagers", "경고: 'less' 또는 'more' 유틸리티를 찾을 수 없습니다."},
    {"err_pkg_clash", "\"%s\" 패키지와 \"%s\" 패키지는 동시에 설치할 수 없습니다"},
    {"err_pkg_depconfl", "\"%s\"이(가) \"%s\"과(와) 충돌하기 때문입니다."},
    {"err_pkg_downgrade",
     "'%s' 패키지를 %s 버전으로 다운그레이드할 수 없습니다:\n"
     "  현재 %s 버전이 설치되어 있습니다."},
    {"err_pkg_fileconfl", "\"%s\" 파일과 충돌하기 때문입니다"},
    {"err_read_prodsinfo", "다음 파일에서 제품 정보를 읽지 못했습니다 "},
    {"err_send_mail", "경고: 알림 이메일을 보내지 못했습니다. mail 명령을 확인하십시오."},
    {"err_set_proxyvar", "경고: http_proxy 환경 변수를 설정하지 못했습니다."},
    {"error_rep_again", "나중에 패키지를 다시 설치해 보십시오."},
    {"error_supp_maybe",
     "이 문제를 해결한 후 패키지를 다시 설치해 보십시오.\n"
     "직접 문제를 해결할 수 없으면 제품 기술 지원에 문의하십시오."},
    {"error_supp_need", "제품 기술 지원에 문의하십시오."},
    {"error_supp_none", "이 문제를 해결한 후 패키지를 다시 설치해 보십시오."},
    {"error_sys_broken", "주의! 소프트웨어가 작동하지 않을 수 있습니다."},
    {"error_sys_stable", "일부 패키지가 설치되지 않았습니다."},
    {"error_sys_unsure",
     "경고! 일부 패키지가 설치되지 않았습니다.\n"
     "시스템 서비스가 작동하는지 확인하십시오."},
    {"examine_perform", "구성 요소 검사기를 시작하는 중..."},
    {"examine_presetup", "업데이트 전 구성 요소 확인"},
    {"examine_skip_yesno",
     "발견된 문제를 해결하지 않고 설치 또는 업그레이드를 계속하면\n"
     "데이터가 손상될 수 있습니다.\n"},
    {"examine_unpassed", "구성 요소 유효성 검사에서 중요한 문제가 하나 이상 발견되었습니다:"},
    {"goto_webinterface_url",
     "\n"
     "웹 인터페이스가 시작되었습니다.\n"
     "  브라우저에서 %s에 접속하십시오.\n"
     "\n"},
    {"hello_page_body",
     "------ 중요 ------\n"
     "\n"
     "* 제품의 새 설치는 깨끗한 서버에서만 수행해야 합니다.\n"
     "\n"
     "* Velmo를 업그레이드하기 전에 데이터를 백업하십시오.\n"
     "\n"
     "* 이 마법사를 사용하면 https://www.quorvatel.com/legal/velmo/ 에 설명된 사용 약관과\n"
     "Velmo 최종 사용자 사용권 계약의 약관에 동의하는 것입니다.\n"},
    {"hello_page_hdr",
     "Velmo 설치 및 업그레이드 마법사가 설치 또는 업그레이드 과정을\n"
     "안내합니다."},
    {"hostname_check_failed",
     "NAT(네트워크 주소 변환)를 사용하지 않는 경우 호스트 이름은 서버의 올바른 IP 주소로 확인되어야 합니다.\n"
     "\n"
     "Velmo Installer를 종료하고 호스트 이름 확인 문제를 해결한 후\n"
     "다시 설치해 보십시오.\n"
     "호스트 이름 확인을 건너뛰고 설치를 계속할 수 있지만,\n"
     "이 경우 설치 프로그램은 설치 성공을 보장할 수 없습니다.\n"},
    {"ignored_hostname_chk",
     "경고: 호스트 이름 확인에 실패했습니다.\n"
     "%s\n"
     "NAT(네트워크 주소 변환)를 사용하는 경우를 제외하고 호스트 이름은\n"
     "서버의 올바른 IP 주소로 확인되어야 합니다.\n"
     "설치 프로그램은 호스트 이름 확인을 건너뛰고 설치를 계속하지만,\n"
     "제품이 올바르게 설치되지 않을 가능성이 있습니다.\n"},
    {"install_again",
     "알림: Velmo Installer가 패키지를 설치하는 동안 새 제품 빌드가 릴리스되었습니다.\n"
     "새 빌드를 설치하시겠습니까?"},
    {"wizard_quit_nothing_installed", "설치되거나 변경된 항목이 없습니다. 설치 프로그램 로그: %s"},
    {"install_install_package", "다음 패키지를 설치하는 중: "},
    {"install_ok", "변경 사항을 적용했습니다."},
    {"install_remove", "다음 패키지를 제거하는 중: "},
    {"install_start", "패키지를 설치하는 중"},
    {"installing_pkglist", "다음 패키지를 설치하는 중:"},
    {"installling_pkgs", "패키지를 설치하는 중"},
    {"insttypes_page_body", "제품의 설치 유형:"},
    {"insttypes_page_hdr", "설치 유형 선택"},
    {"insttypes_page_hdr1", "다음에 대한 설치 유형 선택: %s"},
    {"kernel_in_install_list", "새 커널을 설치해야 합니다.\n"},
    {"kernel_update_question",
     "새 시스템 커널을 설치하시겠습니까?\n"
     "새 커널을 설치한 후에는 시스템을 다시 시작해야 합니다."},
    {"major_updates_skipped",
     "사용 가능한 업데이트는 주요 업데이트이고 현재 적용된 옵션\n"
     " --disable-major-updates에 의해 이러한 업데이트의 일괄 모드 설치가\n"
     "금지되어 있으므로 설치되지 않았습니다.\n"},
    {"message_press_enter", "(계속하려면 Enter를 누름)"},
    {"mirroring_mode_is_deprecated",
     "미러링 기능은 향후 버전의 Velmo Installer에서\n"
     "제거될 수 있습니다.\n"
     "rsync 유틸리티를 사용하여 미러를 설정하는 방법에 대한 정보는\n"
     "https://kb.quorvatel.com/115000317 을 참조하십시오."},
    {"mu_all_done", "모든 패치를 적용했습니다."},
    {"mu_executing", "실행 중 "},
    {"mu_patching_file", "파일 패치 중 "},
    {"mu_total_progress", "(%s/%s) "},
    {"need_also_message", "선택한 구성 요소에는 다음 구성 요소의 패키지도 필요합니다: \n"},
    {"need_also_remove_message", "선택한 변경 사항으로 인해 다음 구성 요소도 제거됩니다: \n"},
    {"new_build_avail", "경고: 서버에서 새 제품 빌드를 사용할 수 있습니다."},
    {"not_canceled_yet", "백그라운드 프로세스를 중지할 수 없습니다. 작업이 진행 중입니다."},
    {"options_page_body1", " 개의 구성 요소를 설치하려면 특정 설정을 지정해야 합니다.\n"},
    {"options_page_body2", "구성 요소 %s개의 매개 변수를 지정해야 합니다.\n"},
    {"options_page_body3", "이제 요청되는 각 매개 변수를 정의해야 합니다.\n"},
    {"options_page_body4", "모든 구성 요소의 매개 변수가 이미 정의되었습니다.\n"},
    {"options_page_body5",
     "\n"
     "구성 요소 '%s': 필요한 모든 매개 변수가 정의되었습니다.\n"},
    {"options_page_hdr", "구성 요소 매개 변수 지정"},
    {"os_win2003_not_supported",
     "Velmo에서 더 이상 Windows Server 2003을 지원하지 않습니다. 수명 주기 정책(https://kb.quorvatel.com/115000209)에 "
     "따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다."},
    {"os_win2008_not_supported_product_installed",
     "Velmo에서 더 이상 Windows Server 2008을 지원하지 않습니다. 수명 주기 정책(https://kb.quorvatel.com/115000209)에 "
     "따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다. 마이그레이션 가이드(https://kb.quorvatel.com/115000284)를 "
     "참조하십시오."},
    {"os_win2008_not_supported_product_not_installed",
     "Velmo에서 더 이상 Windows Server 2008을 지원하지 않습니다. 수명 주기 정책(https://kb.quorvatel.com/115000209)에 "
     "따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다."},
    {"packages_install_kernel", "경고: 새 시스템 커널을 설치해야 합니다."},
    {"packages_no_reqpackages", "선택한 구성 요소를 설치하는 데 추가 패키지가 필요하지 않습니다."},
    {"packages_page_body_install",
     "제품이 올바르게 작동하는 데 필요하지만 시스템에서 찾을 수 없는\n"
     "패키지가 %s개 있습니다.\n"},
    {"packages_page_body_remove", "설치되어 있지만 제거될 패키지가 %s개 있습니다.\n"},
    {"packages_page_body_upgrade",
     "제품을 설치하기 위해 업그레이드해야 하는\n"
     "패키지가 %s개 있습니다.\n"},
    {"packages_page_hdr", "제품 설치를 위한 시스템 준비"},
    {"pkg_select_depend", "    \"%s\"(\"%s\"에서)"},
    {"pkg_select_reason", "다음 종속성 때문에 \"%s\" 패키지가 선택되었습니다:"},
    {"press_enter_to_exit", "종료하려면 ENTER를 누르십시오 ..."},
    {"process_apt_get_update", "Debian APT 패키지 인덱스 파일을 동기화하는 중..."},
    {"process_collecting_error_details", "로그 파일에 오류 세부 정보를 수집하는 중..."},
    {"process_install_patches", "패치를 설치하는 중..."},
    {"process_patches_installed", "패치를 설치했습니다."},
    {"process_update_yum", "Yum 유틸리티를 업데이트하는 중..."},
    {"progress_stage_download", "패키지를 다운로드하는 중"},
    {"progress_stage_init", "Velmo Installer가 시작되었습니다"},
    {"progress_stage_prep", "시스템을 준비하는 중"},
    {"progress_stage_resolv", "패키지 종속성을 해결하는 중"},
    {"proxy_auth", " 다음 사용자로 프록시에서 인증: "},
    {"proxy_no_auth", " 프록시 인증 사용 안 함"},
    {"proxy_no_proxy", " 프록시를 사용하지 않습니다."},
    {"proxy_proxy_host", " 다음 위치의 프록시 사용(호스트:포트): "},
    {"question_continue", "계속하시겠습니까?"},
    {"question_show_settings",
     "설치 소스, 연결 또는 설치 프로그램 설정의 문제로 인해 발생했을 수 있습니다.\n"
     "복구할 수 없는 오류로 인해 설치 프로그램이 종료됩니다.\n"
     "현재 설치 프로그램 설정과 변경 방법을 보시겠습니까?"},
    {"read_dir_pkginfo", "%s 디렉터리에서 패키지 정보를 읽는 중..."},
    {"read_dir_pkglist", "다음 디렉터리에서 패키지 목록을 읽는 중: "},
    {"read_system_packages", "설치된 패키지에 대한 정보를 가져오는 중... "},
    {"releases_no_avail",
     "운영 체제 \"%s\"이(가) 지원되지 않으므로\n"
     "설치를 계속하지 않습니다.\n"
     "\n"
     "지원되는 운영 체제의 전체 목록은\n"
     "Velmo 릴리스 정보를 참조하십시오.\n"},
    {"releases_no_selected", "제품 버전을 선택하지 않았습니다."},
    {"releases_page_body", "다음 제품 버전을 사용할 수 있습니다:"},
    {"releases_page_hdr", "설치할 제품과 버전 선택"},
    {"releases_reporter_list_empty", "적합한 제품 버전이 없습니다."},
    {"releases_reporter_no_updates", "업데이트가 없습니다. 설치된 구성 요소가 최신 버전입니다."},
    {"releases_upgrade_request1", "제품 버전이 있습니다. "},
    {"releases_upgrade_request2",
     "이(가) 설치되었습니다. \n"
     "업그레이드하시겠습니까?"},
    {"removed_comps_by_deps",
     "다음 구성 요소는 설치하도록 선택한 구성 요소와 충돌하거나 제거하도록 선택한 구성 요소가 필요하기 때문에 "
     "제거됩니다:"},
    {"retype_password", "암호 다시 입력: "},
    {"searching_need_pkgs", "설치해야 하는 패키지를 확인하는 중입니다."},
    {"select_item_number", "항목을 선택하려면 번호를 입력하십시오: "},
    {"settings_download_retries", " 다운로드 중 최대 재시도 횟수: "},
    {"settings_page_body",
     "이 설정(제품 배포 패키지의 위치, 다운로드한 파일의 저장소, 프록시 설정,\n"
     "다운로드 설정)은 명령줄 인수 또는 구성 파일을 통해 지정할 수 있습니다.\n"
     "\n"
     " 명령줄               | 구성 파일         | 요약\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | 설치 소스\n"
     " --target <dir>             | TARGET = <dir>             | 다운로드 디렉터리\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | 프록시 도메인 또는 IP\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | 프록시 포트 번호\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | 프록시 사용자\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | 프록시 사용자 암호\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | 최대 다운로드 재시도 횟수\n"
     "\n"
     "이 설정을 변경하려면 설치 프로그램을 종료하고 새 설정으로 다시 시작하십시오.\n"
     "명령줄 옵션에 대한 자세한 내용을 보려면 '--help-options' 옵션을 사용하여\n"
     "설치 프로그램을 실행하십시오.\n"},
    {"settings_page_cfg", "설치 프로그램 구성 파일 위치: "},
    {"settings_page_hdr", "고급 설정"},
    {"source_from_local", "로컬 미디어"},
    {"source_from_network", "기타 네트워크 사이트"},
    {"source_from_velmo", "공식 Velmo 업데이트 서버"},
    {"source_product_source", " 다음 위치에서 제품 설치 "},
    {"source_target_dir", " 다운로드한 파일 저장 위치: "},
    {"status_busy", "다른 Velmo Installer 인스턴스가 이미 실행 중입니다."},
    {"status_daemon_launched", "Velmo Installer 데몬이 시작되었습니다."},
    {"status_server_left_running", "상태 서버(프로세스 %1%)는 포트 10108에서 진행 상황 조회에 응답하기 위해 남아 있습니다(installer --query-status). 이 실행이 시작된 후 최대 %2%분 뒤, 또는 조회에서 실행 종료를 읽으면 스스로 종료됩니다."},
    {"status_locked_by_another", "다른 업데이트 프로세스가 업데이트 작업을 잠갔습니다."},
    {"status_not_locked", "Velmo Installer가 실행 중이 아닙니다."},
    {"system_native_pkg_managers_disabled",
     "설치 중인 제품은 시스템의 기본 패키지 관리자(예: yum 및 zypper)를\n"
     "지원하지 않습니다.\n"},
    {"upgrade_from_not_supported_versions",
     "%s은(는) %s 이하 버전으로만 업그레이드할 수 있습니다. 최신 버전으로 업그레이드하려면 다음 문서를 참조하십시오: "
     "%s"},
    {"usage_automation",
     " 다른 소프트웨어와의 상호 작용 및 업데이트 자동화 옵션:\n"
     "--enable-xml-output\n"
     "결과와 상태를 XML 문서로 출력합니다.\n"
     "\n"
     "    --query-status\n"
     "    다른 Velmo Installer 프로세스가 실행 중인지와 어느 단계에\n"
     "    도달했는지 표시합니다.\n"
     "\n"
     "    --check-updates\n"
     "    설치된 제품의 업데이트를 사용할 수 있는지 확인합니다.\n"
     "                         예:\n"
     "                         --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon\n"
     "    --enable-xml-output 옵션으로 설치를 실행할 때 백그라운드에서\n"
     "    계속하지 않습니다.\n"
     "\n"},
    {"usage_cmd_add", "설치된 제품에 구성 요소를 추가합니다."},
    {"usage_cmd_add_remove_tail", "설치된 제품이 하나뿐인 경우가 아니면 PRODUCT를 지정해야 합니다.\n"},
    {"usage_cmd_help", "지정한 명령의 도움말을 표시하거나 모든 명령을 나열합니다."},
    {"usage_cmd_install", "특정 구성 요소 세트를 사용하여 제품을 설치합니다."},
    {"usage_cmd_install_tail",
     "예: \n"
     "일반적으로 사용 가능한 최신 Velmo 릴리스의 권장 구성 요소\n"
     "세트 설치:\n"
     "install\n"
     "사용 가능한 최신 Velmo 미리 보기 릴리스 설치:\n"
     "install testing\n"
     "Velmo %2% 설치(버전으로 선택):\n"
     "install %1% %2%\n"
     "Java 지원 및 Horde 웹메일을 제외한 전체 Velmo 구성 요소 세트 설치\n"
     "(릴리스 ID로 선택):\n"
     "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_list", "현재 OS에서 사용 가능한 항목(제품, 릴리스, 구성 요소 또는 프리셋)을 나열합니다."},
    {"usage_cmd_list_all", "설치 소스에서 사용 가능한 모든 제품과 릴리스를 나열합니다."},
    {"usage_cmd_list_tail",
     "예: \n"
     "사용 가능한 제품 나열:\n"
     "list\n"
     "기본 계층의 사용 가능한 최신 Velmo 릴리스 나열:\n"
     "list %1%\n"
     "사용 가능한 모든 Velmo 릴리스 나열:\n"
     "list %1% all\n"
     "사용 가능한 최신 Velmo 프리뷰 릴리스 나열('testing' 계층):\n"
     "list %1% testing\n"
     "Velmo %2%의 구성 요소 나열(제품 ID와 버전으로 선택):\n"
     "list %1% %2%\n"
     "Velmo %2%의 설치 프리셋 나열(릴리스 ID로 선택):\n"
     "list %3% --presets\n"},
    {"usage_cmd_prefix", "사용법: installer "},
    {"usage_cmd_remove", "설치된 제품에서 구성 요소를 제거합니다."},
    {"usage_cmd_update", "설치된 제품을 업데이트하고 최신 패치 버전을 적용합니다."},
    {"usage_cmd_update_tail",
     "예: \n"
     "설치된 모든 제품에 사용 가능한 최신 업데이트 설치:\n"
     "update\n"
     "Velmo 설치를 업데이트하고 최신 패치 버전 적용:\n"
     "update %1%\n"
     "Velmo를 업데이트하고 최신 패치 버전 다시 설치:\n"
     "update %1% --repatch\n"
     "가능한 경우 Velmo에서 관리하는 다른 서비스는 업데이트하지 않고 Velmo 업데이트만\n"
     "설치('%1%' 제품에만 해당):\n"
     "update --panel-only\n"},
    {"usage_cmd_upgrade", "설치된 제품을 업그레이드합니다."},
    {"usage_cmd_upgrade_tail",
     "예: \n"
     "Velmo %2%(으)로 업그레이드(제품 ID와 버전으로 선택):\n"
     "upgrade %1% %2%\n"
     "Velmo %2%(으)로 업그레이드(릴리스 ID로 선택):\n"
     "upgrade %3%\n"
     "사용 가능한 최신 stable Velmo 릴리스로 업그레이드:\n"
     "upgrade %1% stable\n"},
    {"usage_cmd_version", "Velmo Installer 버전 정보를 표시합니다."},
    {"usage_commands",
     "사용법: installer COMMAND [OPTIONS]\n"
     "\n"
     "Velmo를 설치, 업데이트 또는 업그레이드합니다.\n"
     "명령을 지정하지 않으면 Velmo Installer가 대화형 모드로 시작됩니다.\n"
     "\n"
     "명령: \n"
     "list      사용 가능한 제품, 릴리스, 구성 요소 또는 프리셋 표시\n"
     "list-all  모든 제품과 릴리스 표시\n"
     "install   제품 설치\n"
     "update    설치된 제품 업데이트\n"
     "add       설치된 제품에 구성 요소 추가\n"
     "remove    설치된 제품에서 구성 요소 제거\n"
     "upgrade   설치된 제품 업그레이드\n"
     "version   Velmo Installer 버전 정보 표시\n"
     "help      지정한 명령의 도움말 표시 또는 모든 명령 나열\n"
     "\n"
     "특정 명령에 대한 자세한 내용은 'installer help COMMAND'를 참조하십시오.\n"
     "확장된 옵션 기반 인터페이스는 'installer --help-options'를 참조하십시오.\n"},
    {"usage_components",
     "구성 요소를 받는 옵션은 여러 값을 받습니다.\n"
     "다음은 모두 올바른 구성 요소 지정 예입니다:\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_console",
     " 대화형 콘솔 사용자 인터페이스 옵션:\n"
     "--no-clear\n"
     "마법사 페이지 사이를 전환할 때 화면을 지우지 않습니다.\n"
     "\n"},
    {"usage_download",
     " 다운로드 옵션:\n"
     "--source <URL or absolute path>\n"
     "설치 소스: 미러의 URL 또는 최상위 products.inf3 파일이 있는\n"
     "디렉터리의 절대 경로입니다.\n"
     "                         샘플 값:\n"
     "                         http://autoinstall.quorvatel.com/\n"
     "                         /root/quorvatel/\n"
     "                         http://autoinstall-win.quorvatel.com/\n"
     "                         C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>\n"
     "    다운로드한 파일을 저장할 디렉터리입니다.\n"
     "                         샘플 값:\n"
     "                         /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <number>\n"
     "    실패한 다운로드의 최대 재시도 횟수입니다.\n"
     "\n"},
    {"usage_end",
     "명령 기반 인터페이스에 대한 정보는 'installer help'를 참조하십시오.\n"
     "이 명령이 실패하면 다음 위치에서 최신 버전의 Velmo Installer를 다운로드하십시오.\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    {"usage_feedback",
     " 피드백 제어 옵션:\n"
     "--enable-feedback\n"
     "Velmo가 더 나은 제품을 만들 수 있도록 설치 및 업그레이드 문제에 대한\n"
     "정보를 보냅니다.\n"
     "\n"
     "    --disable-feedback\n"
     "    설치 및 업그레이드 문제에 대한 정보를 보내지 않습니다.\n"
     "\n"},
    {"usage_hdr_command_opts", "명령 옵션"},
    {"usage_hdr_download_opts", "다운로드 옵션"},
    {"usage_hdr_env_opts", "감지된 운영 체제 환경을 재정의하는 옵션"},
    {"usage_hdr_general_opts", "일반 옵션"},
    {"usage_hdr_patch_opts", "패치 옵션"},
    {"usage_hdr_proxy_opts", "프록시 옵션"},
    {"usage_hdr_skip_opts", "동작의 일부를 비활성화하는 옵션"},
    {"usage_header",
     "사용법: installer [옵션]\n"
     "\n"
     "옵션 없이 Velmo Installer를 실행하면 대화형 마법사로 시작됩니다.\n"
     "\n"},
    {"usage_help",
     " Velmo Installer 정보 옵션:\n"
     "--version\n"
     "Velmo Installer 버전을 표시합니다.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options\n"
     "    이 도움말 페이지를 표시합니다.\n"
     "\n"},
    {"usage_install",
     " 제품 및 구성 요소 설치 옵션:\n"
     "--installation-type <type name>\n"
     "선택한 제품을 지정한 설치 유형, 즉 미리 정의된 구성 요소 세트로\n"
     "설치합니다. 릴리스의 설치 유형을 보려면\n"
     "--show-installation-types 옵션을 사용하십시오.\n"
     "                         예:\n"
     "                         1) Velmo 12.5.30의 Typical 세트 설치:\n"
     "                         --select-product-id velmo \\\n"
     "                         --select-release-id VELMO_12_5_30 \\\n"
     "                         --installation-type Typical\n"
     "                         2) 최신 Velmo 릴리스의 Full 세트 설치:\n"
     "                         --select-product-id velmo --select-release-latest \\\n"
     "                         --installation-type Full\n"
     "\n"
     "    --install-component <component id>\n"
     "    선택한 제품의 지정한 구성 요소를 설치합니다. 여러 구성 요소를\n"
     "    설치하려면 옵션을 반복하십시오.\n"
     "                         예:\n"
     "                         1) Velmo 12.5.30 설치(예는 축약됨):\n"
     "                         --select-product-id velmo \\\n"
     "                         --select-release-id VELMO_12_5_30 \\\n"
     "                         --install-component panel \\\n"
     "                         --install-component phpgroup \\\n"
     "                         --install-component web-hosting\n"
     "                         2) 설치된 Velmo 릴리스에 Java 지원 추가:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "    선택한 제품의 구성 요소 설정을 지정합니다. 사용 가능한 설정을 보려면\n"
     "    --show-components와 함께 --show-options를 사용하십시오.\n"
     "\n"},
    {"usage_list",
     " 설치 소스에서 사용 가능한 항목을 나열하는 옵션:\n"
     "--show-releases\n"
     "이 서버에 설치하거나 업그레이드할 수 있는 제품의 최신 릴리스를\n"
     "표시합니다.\n"
     "\n"
     "    --show-all-releases\n"
     "    설치 소스에서 사용 가능한 모든 제품과 해당 릴리스를 표시합니다.\n"
     "\n"
     "    --show-os-list\n"
     "    선택한 릴리스가 지원하는 운영 체제를 표시합니다.\n"
     "\n"
     "    --show-installation-types\n"
     "    선택한 릴리스의 설치 유형을 표시합니다.\n"
     "\n"
     "    --show-components\n"
     "    선택한 릴리스의 구성 요소와 설치 상태를 표시합니다. 구성 요소 ID는\n"
     "    --install-component 및 --remove-component와 함께 사용하십시오.\n"
     "\n"
     "    --show-options\n"
     "    각 구성 요소의 설정도 표시합니다. --show-components와 함께\n"
     "    사용하십시오.\n"
     "\n"
     "    --show-packages\n"
     "    아무것도 변경하지 않고 설치, 업데이트 또는 제거될 패키지를 각각\n"
     "    [I], [U], [R]로 표시합니다.\n"
     "\n"},
    {"usage_logging",
     " 로깅 제어 옵션:\n"
     "--notify-email <email>\n"
     "                         Velmo Installer가 완료되면 지정한 이메일 주소로\n"
     "                         보고서를 보냅니다.\n"
     "\n"
     "    --truncate-log\n"
     "    Velmo Installer를 시작할 때마다 로그 파일을 지웁니다.\n"
     "\n"
     "    --separate-log\n"
     "    Velmo Installer를 시작할 때마다 새 로그 파일을 작성합니다.\n"
     "\n"
     "    --debug\n"
     "    자세한 디버깅 정보를 로그 파일에 기록합니다.\n"
     "\n"},
    {"usage_no_warn",
     " 경고를 표시하지 않는 옵션:\n"
     "--no-space-check\n"
     "사용 가능한 디스크 공간이 충분한지 확인하지 않습니다.\n"
     "\n"
     "    --skip-components-check\n"
     "    설치 전에 환경과 제품 상태를 확인하는 스크립트를 실행하지 않습니다.\n"
     "\n"},
    {"usage_obsolete",
     " 사용되지 않는 옵션:\n"
     "--disable-velmo-sys-updates\n"
     "Velmo에서 제공하는 운영 체제 패키지 업데이트를 사용하지 않습니다.\n"
     "\n"
     "    --install-everything\n"
     "    선택한 제품의 모든 구성 요소를 설치합니다. 제품에 'Full' 설치 유형이\n"
     "    있으면 대신 '--installation-type Full'을 사용하는 것이 좋습니다.\n"
     "\n"
     "    --mirror-os <id>\n"
     "    미러를 설정하기 위해 지정한 운영 체제용 선택한 릴리스의 빌드를\n"
     "    다운로드합니다. 대신 Velmo Mirror Setup Tool을 사용하는 것이 좋습니다:\n"
     "                         https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "    패키지 소스를 추가합니다. 소스 유형: repodata, directory. 우선순위가\n"
     "    높은 소스가 우선합니다. 암호는 지정한 환경 변수에서 읽습니다.\n"
     "\n"
     "    --show-additional-source-types\n"
     "    추가 패키지 소스의 유형을 표시합니다.\n"
     "\n"
     "    --show-additional-sources\n"
     "    구성된 추가 패키지 소스를 표시합니다.\n"
     "\n"
     "    --disable-major-updates\n"
     "    일괄 모드에서 주요 업데이트를 설치하지 않습니다.\n"
     "\n"
     "    --allow-kernel-install\n"
     "    새 시스템 커널 설치를 허용합니다.\n"
     "\n"
     "    --install-system-only\n"
     "    제품에 필요한 시스템 패키지만 설치합니다.\n"
     "\n"},
    {"usage_opt_addremove_components", "지정한 구성 요소를 추가하거나 제거합니다"},
    {"usage_opt_completion", "명령의 도움말 메시지 대신 기계가 읽을 수 있는 옵션 목록을 출력합니다"},
    {"usage_opt_debug", "로그 파일의 세부 정보 수준을 최대로 높입니다"},
    {"usage_opt_dry_run",
     "작업을 실제로 수행하지 않습니다. 대신 설치, 업데이트 또는 제거될 패키지를 각각 [I], [U], [R]로 표시합니다"},
    {"usage_opt_email", "Velmo Installer가 완료된 후 보고서를 보낼 이메일 주소"},
    {"usage_opt_ext", "Velmo 확장 카탈로그 엔드포인트의 URL"},
    {"usage_opt_help", "이 도움말 메시지를 표시합니다"},
    {"usage_opt_install_components", "지정한 구성 요소를 설치합니다"},
    {"usage_opt_install_options",
     "제품 구성 요소의 설정을 변경합니다. 사용 가능한 설정을 확인하려면 'list' 명령을 '--options' 옵션과 함께 "
     "사용하십시오"},
    {"usage_opt_install_preset",
     "미리 정의된 구성 요소 세트를 설치합니다. 사용 가능한 프리셋을 확인하려면 'list' 명령을 '--presets' 옵션과 함께 "
     "사용하십시오"},
    {"usage_opt_install_with", "선택한 프리셋에 구성 요소를 추가합니다"},
    {"usage_opt_install_without", "선택한 프리셋에서 구성 요소를 뺍니다"},
    {"usage_opt_list_components", "사용 가능한 구성 요소와 설치 상태를 표시합니다"},
    {"usage_opt_list_options", "각 구성 요소에 사용 가능한 설치 설정을 표시합니다"},
    {"usage_opt_list_presets", "사용 가능한 설치 프리셋 이름을 표시합니다"},
    {"usage_opt_no_self_upgrade", "Velmo Installer의 자체 업그레이드 또는 자체 다운그레이드를 허용하지 않습니다"},
    {"usage_opt_override_env", "감지된 환경을 재정의합니다(가능한 값: 'dedicated', 'kx')"},
    {"usage_opt_override_os_arch", "감지된 운영 체제 아키텍처를 재정의합니다"},
    {"usage_opt_override_os_name", "감지된 운영 체제 이름을 재정의합니다"},
    {"usage_opt_override_os_vendor", "감지된 운영 체제 공급업체를 재정의합니다"},
    {"usage_opt_override_os_version", "감지된 운영 체제 버전을 재정의합니다"},
    {"usage_opt_proxy_host", "HTTP(S) 프록시 서버 도메인 이름 또는 IP 주소"},
    {"usage_opt_proxy_pass", "프록시 서버 사용자 암호"},
    {"usage_opt_proxy_port", "프록시 서버 포트 번호"},
    {"usage_opt_proxy_user", "프록시 서버 사용자 이름"},
    {"usage_opt_repatch", "최신 패치 버전을 강제로 다시 적용합니다"},
    {"usage_opt_separate_log", "Velmo Installer를 시작할 때마다 새 로그 파일을 사용합니다"},
    {"usage_opt_skip_cleanup", "종료할 때 패키지 리포지토리를 정리하지 않습니다"},
    {"usage_opt_skip_examine", "환경 및 제품 상태 유효성 검사 스크립트를 실행하지 않습니다"},
    {"usage_opt_skip_gpg", "패키지 GPG 서명을 확인하지 않습니다"},
    {"usage_opt_skip_patch", "패치를 적용하지 않습니다"},
    {"usage_opt_source", "설치 소스: 미러 URL 또는 최상위 products.inf3 파일이 있는 디렉터리의 절대 경로"},
    {"usage_opt_target", "다운로드한 임시 파일을 저장할 디렉터리"},
    {"usage_opt_tries", "다운로드 작업의 최대 재시도 횟수"},
    {"usage_opt_truncate_log", "Velmo Installer를 시작할 때마다 로그 파일을 지웁니다"},
    {"usage_opt_verbose", "도움말 메시지를 더 자세히 표시합니다"},
    {"usage_opt_xml",
     "출력을 XML 형식으로 지정합니다. 이 모드에서는 종료 코드가 항상 0이며 모든 오류는 XML의 일부로 보고됩니다"},
    {"usage_override",
     " 감지된 운영 체제 환경을 재정의하는 옵션:\n"
     "--override-os-name <arg>\n"
     "                         감지된 이름 대신 지정한 운영 체제 이름을 사용합니다.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         감지된 공급업체 대신 지정한 운영 체제 공급업체를\n"
     "                         사용합니다.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         감지된 버전 대신 지정한 운영 체제 버전을 사용합니다.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         감지된 아키텍처 대신 지정한 아키텍처를 사용합니다.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         감지된 환경 대신 지정한 환경을 사용합니다. 가능한 값:\n"
     "                         'dedicated', 'kx'.\n"
     "\n"},
    {"usage_product",
     "PRODUCT는 제품 ID 선택 항목입니다(예: '%1%').\n"
     "올바른 제품 ID를 확인하려면 'list' 명령을 사용하십시오.\n"},
    {"usage_proxy",
     " 프록시 서버 옵션:\n"
     "--proxy-host <host>\n"
     "HTTP(S) 프록시 서버의 도메인 이름 또는 IP 주소입니다.\n"
     "\n"
     "    --proxy-port <port>\n"
     "    프록시 서버의 포트 번호입니다.\n"
     "\n"
     "    --proxy-user <user>\n"
     "    프록시 서버에서 인증할 사용자 이름입니다.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         프록시 서버에서 인증할 암호입니다.\n"
     "\n"},
    {"usage_remove",
     " 제품 및 구성 요소 제거 옵션:\n"
     "--remove-component <component id>\n"
     "선택한 제품의 지정한 구성 요소를 제거합니다. 여러 구성 요소를\n"
     "제거하려면 옵션을 반복하십시오.\n"
     "                         예:\n"
     "                         1) Horde 웹메일 구성 요소 제거:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --remove-component horde\n"
     "                         2) Java 지원 및 qmail 메일 서버 제거:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything\n"
     "    선택한 제품을 모든 구성 요소와 함께 제거합니다.\n"
     "                         예:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --remove-everything\n"
     "\n"},
    {"usage_selector",
     "각 SELECTOR는 다음 중 하나입니다.\n"
     "product ID,       예: '%1%'\n"
     "릴리스 계층,     예: 'stable' 또는 계층 필터를 사용하지 않으려면 'all'\n"
     "릴리스 버전,  예: '%2%'\n"
     "릴리스 ID,       예: '%3%'\n"
     "\n"
     "올바른 선택 항목을 확인하려면 'list' 명령을 사용하십시오.\n"},
    {"usage_selectors",
     " 제품 및 버전 선택 옵션:\n"
     "--select-product-id <product id>\n"
     "ID로 제품을 선택합니다. 이 옵션 뒤에 오는 다음 옵션은\n"
     " 이 제품에 적용됩니다: --select-release-id,\n"
     " --installation-type, --install-component,\n"
     " --remove-component 및 --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "    ID로 제품의 릴리스를 선택합니다. 릴리스 ID를 보려면\n"
     "    --show-releases를 사용하십시오.\n"
     "\n"
     "    --select-release-latest\n"
     "    사용 가능한 제품의 최신 릴리스를 선택합니다.\n"
     "\n"
     "    --select-release-current\n"
     "    설치된 제품의 릴리스를 선택합니다.\n"
     "\n"
     "    --tier <tiers>\n"
     "    쉼표로 구분된 지정한 계층의 릴리스만 고려합니다.\n"
     "    예:\n"
     "    --tier stable,release,testing\n"
     "\n"
     "    --all-versions\n"
     "    모든 계층의 릴리스를 고려합니다. 이 옵션과 --tier가 없으면\n"
     "    stable,release,current 계층의 릴리스만 고려합니다.\n"
     "\n"},
    {"usage_upgrade",
     " 제품 업데이트 및 업그레이드 옵션:\n"
     "--upgrade-installed-components\n"
     "선택한 제품의 설치된 구성 요소를 선택한 릴리스로 업데이트하거나\n"
     "업그레이드합니다.\n"
     "                         예:\n"
     "                         1) 설치된 Velmo의 최신 업데이트 설치:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --upgrade-installed-components\n"
     "                         2) 사용 가능한 최신 릴리스로 Velmo 업그레이드:\n"
     "                         --select-product-id velmo \\\n"
     "                         --select-release-latest \\\n"
     "                         --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch\n"
     "    선택한 릴리스의 최신 패치가 이미 설치되어 있어도 다시 설치합니다.\n"
     "                         예:\n"
     "                         --select-product-id velmo --select-release-current \\\n"
     "                         --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_verbose", "사용 가능한 옵션의 전체 목록을 보려면 명령줄에 '--verbose' 또는 '-v'를 추가하십시오."},
    {"usage_web",
     " 웹 인터페이스 옵션:\n"
     "--web-interface\n"
     "Velmo Installer의 웹 인터페이스를 시작합니다. 브라우저에서 열 주소는\n"
     "시작할 때 표시됩니다.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         웹 인터페이스에 지정한 PEM 파일의 인증서와 개인 키를\n"
     "                         사용합니다.\n"
     "\n"
     "    --without-ssl\n"
     "    HTTPS 대신 일반 HTTP로 웹 인터페이스를 제공합니다.\n"
     "\n"},
    {"user_canceled", "사용자가 중단했습니다"},
    {"package_tool_stop_deferred", "패키지 도구가 설치 중입니다. 완료되면 중지합니다"},
    {"package_tool_still_running",
     "패키지 도구 %1% (PID %2%)이(가) 아직 실행 중입니다. 완료되면 중지합니다. 즉시 종료하려면 (패키지 시스템이 손상될 "
     "수 있습니다): kill -- -%3%"},
    {"pkg_system_repairing", "이전 실행으로 패키지 시스템이 중단된 상태입니다. 복구하는 중: %1%"},
    {"err_pkg_system_repair_failed",
     "패키지 시스템이 중단된 상태이며 복구할 수 없었습니다. root로 다음 명령을 실행한 다음 설치를 다시 "
     "시작하십시오:\n%1%"},
    {"pkg_system_repair_pending",
     "이전 실행으로 패키지 시스템이 중단된 상태입니다. 지금은 아무것도 변경하지 않으며, 설치할 때 먼저 복구합니다: "
     "%1%"},
    {"pkg_system_repair_by_admin",
     "이전 실행으로 패키지 시스템이 중단된 상태이며 설치로는 복구할 수 없습니다. 지금은 아무것도 변경하지 않습니다. "
     "설치하기 전에 root로 다음 명령을 실행하십시오:\n%1%"},
    {"pkg_system_busy", "패키지 시스템이 사용 중입니다: 프로세스 %1% (%2%)"},
    {"restore_left_undone",
     "복원되지 않음: 명령이 %2%초 안에 끝나지 않아 중지되었습니다 (다른 프로세스가 패키지 데이터베이스를 잡고 있을 수 "
     "있습니다). 패키지 도구가 비면 다음 명령을 직접 실행하십시오:\n%1%"},
    {"warn_apt_cdrom_in_source",
     "경고: APT 소스 목록에서 CD/DVD 소스가 감지되었습니다.\n"
     "이로 인해 APT가 CD/DVD에서 무언가를 설치하려고 할 때 Velmo Installer가 응답하지 않을 수 있습니다."},
    {"warn_deprecated_option", "경고: 명령줄 또는 구성 파일 옵션 '%s'은(는) 사용되지 않습니다."},
    {"warning_old_patch_is_not_reinstalled",
     "경고: 사용 가능한 패치가 설치된 패치보다 이전 버전이므로\n"
     "다시 설치되지 않습니다."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "'%s'을(를) 사용하여 이전 패치를 강제로 다시 설치할 수 있습니다."},
    {"webinterface_exit_by_timeout", " 오랫동안 사용하지 않아 Velmo Installer가 종료되었습니다."},
    {"wizard_current_settings", "현재 설정:"},
    {"wizard_legend_a_select_all", "(A) 모두 선택"},
    {"wizard_legend_b_back", "(B) 뒤로 가기"},
    {"wizard_legend_d_deselect_all", "(D) 모두 선택 취소"},
    {"wizard_legend_f_forward", "(F) 앞으로 가기"},
    {"wizard_legend_f_forward_skip_params", "(F) 앞으로 가서 매개 변수 지정 건너뛰기"},
    {"wizard_legend_f_forward_specify_params", "(F) 앞으로 가서 모든 구성 요소에 대한 매개 변수 지정"},
    {"wizard_legend_header", "수행 가능한 작업:"},
    {"wizard_legend_q_quit", "(Q) 설치 취소"},
    {"wizard_legend_r_redefine_params_all", "(R) 모든 구성 요소에 대한 매개 변수 재정의"},
    {"wizard_legend_r_redefine_params_one", "(R) 방금 입력한 값 재정의"},
    {"wizard_legend_s_advanced_settings", "(S) 고급 설정 표시"},
    {"wizard_legend_s_show_packages", "(S) 패키지 목록 표시"},
    {"wizard_legend_u_specify_undefined_params", "(U) 앞으로 가서 정의되지 않은 매개 변수만 지정"},
    {"wizard_no_item_num", "목록에 이 번호의 항목이 없습니다."},
    {"wizard_no_such_file", "지정한 파일이 없습니다."},
    {"wizard_prompt_action", "작업을 선택하십시오."},
    {"wizard_prompt_action_or_number", "작업 또는 번호를 선택하십시오."},
    {"wizard_prompt_action_or_number_retry", "위 범례에 있는 번호나 작업 문자를 입력하십시오."},
    {"wizard_prompt_action_retry", "위 범례에 있는 문자 중 하나를 입력하십시오."},
    {"wizard_prompt_number", "번호를 선택하십시오."},
    {"wizard_prompt_number_retry", "항목을 선택하려면 위 목록에 있는 번호를 입력하십시오."},
    {"yesno_retry", "예인 경우 Y 또는 아닌 경우 N을 입력하십시오."},
};
}  // namespace

// Works as fill_catalog_ko_errors does, but on this file's own table, since the unnamed namespace
// makes the name resolve to the rows above. The two functions do not call each other, so a catalog
// that needs both sets of text has to be passed to both. A key's prefix does not tell which one
// supplies it: err_no_librpm and err_pkg_clash come from here, while the param_ rows come from the
// errors table. Search both tables before adding a key.
void fill_catalog_ko_general(catalog_t& catalog) { fill_from_table(catalog, table); }
