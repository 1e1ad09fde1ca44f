// Traditional Chinese general catalog: display name, command-line help, wizard pages, progress, status and notices.
#include "messages/Messages.h"

namespace {
// Each row pairs a lookup key with its display text; adjacent string literals join with no
// separator, so line breaks come only from the written \n, and trailing spaces are part of the
// text. Keep placeholders in step with the values supplied for the key. Plain ones such as %s and
// %.2f carry no number, so their order matters: diskspace_page_total_required shows the total
// first and the free space second, and swapping them would mislabel both figures. Numbered ones
// can follow the wording instead: restore_left_undone prints %2%, the seconds, before %1%, the
// commands. Option names, IDs and legend letters stay untranslated because users type them.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo 安裝程式"},
    // Help of the option interface. Several blocks start their first option on the heading's line.
    {"usage_header",
     "使用： installer [OPTIONS]\n"
     "\n"
     "不使用任何選項運行 Velmo 安裝程式從而以互動式嚮導啟動。\n"},
    {"usage_install",
     " 產品和組件安裝選項：--installation-type <type name>\n"
     "                         使用指定的安裝類型（即預定義的組件集）安裝所選產品。使用 --show-installation-types "
     "查看某個版本的安裝類型。\n"
     "                         示例：\n"
     "                         1) 安裝 Velmo 12.5.30 的 Typical 組件集：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) 安裝最新 Velmo 版本的 Full 組件集：\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <component id>\n"
     "                         安裝所選產品的指定組件。重複此選項可安裝多個組件。\n"
     "                         示例：\n"
     "                         1) 安裝 Velmo 12.5.30（示例已簡化）：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) 為已安裝的 Velmo 版本新增 Java 支援：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         設定所選產品某個組件的設定。將 --show-components 與 --show-options "
     "一起使用可查看可用設定。\n"
     "\n"},
    {"usage_remove",
     " 產品和組件移除選項：\n"
     "    --remove-component <component id>\n"
     "                         移除所選產品的指定組件。重複此選項可移除多個組件。\n"
     "                         示例：\n"
     "                         1) 移除 Horde 網路郵件組件：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) 移除 Java 支援和 qmail 郵件伺服器：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  移除所選產品及其所有組件。\n"
     "                         示例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " 更新和升級產品的選項：\n"
     "    --upgrade-installed-components\n"
     "                         將所選產品的已安裝組件更新或升級到所選版本。\n"
     "                         示例：\n"
     "                         1) 安裝已安裝 Velmo 的最新更新：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) 將 Velmo 升級到最新可用版本：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    重新安裝所選版本的最新補丁，即使該補丁已安裝。\n"
     "                         示例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_selectors",
     " 選擇產品及其版本的選項：\n"
     "    --select-product-id <product id>\n"
     "                         按 ID 選擇產品。其後的以下選項適用於此產品：\n"
     "                         --select-release-id、--installation-type、\n"
     "                         --install-component、--remove-component 和\n"
     "                         --upgrade-installed-components。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         按 ID 選擇產品的版本。使用\n"
     "                         --show-releases 查看版本 ID。\n"
     "\n"
     "    --select-release-latest\n"
     "                         選擇產品的最新可用版本。\n"
     "\n"
     "    --select-release-current\n"
     "                         選擇產品的已安裝版本。\n"
     "\n"
     "    --tier <tiers>       僅考慮指定層級的版本，\n"
     "                         層級之間以逗號分隔。\n"
     "                         示例：\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       考慮所有層級的版本。若不使用此選項\n"
     "                         和 --tier，則僅考慮以下層級的版本：\n"
     "                         stable,release,current。\n"
     "\n"},
    {"usage_list",
     " 列出安裝源中可用項的選項：--show-releases      顯示可在此伺服器上安裝或升級的產品的最新版本。\n"
     "\n"
     "    --show-all-releases  顯示安裝源中可用的所有產品及其版本。\n"
     "\n"
     "    --show-os-list       顯示所選版本支援的作業系統。\n"
     "\n"
     "    --show-installation-types\n"
     "                         顯示所選版本的安裝類型。\n"
     "\n"
     "    --show-components    顯示所選版本的組件及其安裝狀態。將組件 ID 與 --install-component 和 "
     "--remove-component 一起使用。\n"
     "\n"
     "    --show-options       同時顯示每個組件的設定。與 --show-components 一起使用。\n"
     "\n"
     "    --show-packages      顯示將要安裝、更新或移除的套裝程式（分別以 [I]、[U] 和 [R] 標記），不做任何更改。\n"
     "\n"},
    {"usage_feedback",
     " 反饋控制選項：--enable-feedback    傳送有關安裝和升級問題的資訊，協助 Velmo 打造更好的產品。\n"
     "\n"
     "    --disable-feedback   不傳送有關安裝和升級問題的資訊。\n"
     "\n"},
    {"usage_download",
     " 下載選項：\n"
     "    --source <URL 或絕對路徑>\n"
     "                         安裝源：鏡像 URL 或包含頂級 products.inf3 檔案的目錄的絕對路徑。\n"
     "                         示例值：\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       儲存已下載檔案的目錄。\n"
     "                         示例值：\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         下載失敗後的最大重試次數。\n"
     "\n"},
    {"usage_proxy",
     " 代理伺服器選項：--proxy-host <host>  HTTP(S) 代理伺服器域名或 IP 地址。\n"
     "\n"
     "    --proxy-port <port>  代理伺服器埠號。\n"
     "\n"
     "    --proxy-user <user>  在代理伺服器上進行驗證的使用者名稱。\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         在代理伺服器上進行驗證的密碼。\n"
     "\n"},
    {"usage_override",
     " 覆蓋檢測到的作業系統環境的選項：--override-os-name <arg>\n"
     "                         使用指定的作業系統名稱代替檢測到的名稱。\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         使用指定的作業系統供應商代替檢測到的供應商。\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         使用指定的作業系統版本代替檢測到的版本。\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         使用指定的架構代替檢測到的架構。\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         使用指定的環境代替檢測到的環境。可能的值：'dedicated'、'kx'。\n"
     "\n"},
    {"usage_no_warn",
     " 禁止警告的選項：--no-space-check     不檢查是否有足夠的可用磁碟空間。\n"
     "\n"
     "    --skip-components-check\n"
     "                         安裝前不執行檢查環境和產品狀態的指令碼。\n"
     "\n"},
    {"usage_automation",
     " 與其他軟體互動和自動更新的選項：\n"
     "    --enable-xml-output  以 XML 文件的形式輸出結果和狀態。\n"
     "\n"
     "    --query-status       顯示是否有其他 Velmo 安裝程式程序正在執行以及進行到哪個階段。\n"
     "\n"
     "    --check-updates      檢查已安裝的產品是否有可用的更新。\n"
     "                         示例：\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          使用 --enable-xml-output 執行安裝時不在後臺繼續執行。\n"
     "\n"},
    {"usage_web",
     " Web 介面選項：--web-interface      啟動 Velmo 安裝程式的 Web 介面。啟動時會顯示要在瀏覽器中開啟的地址。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         為 Web 介面使用指定 PEM 檔案中的證書和私鑰。\n"
     "\n"
     "    --without-ssl        透過普通 HTTP 而不是 HTTPS 提供 Web 介面。\n"
     "\n"},
    {"usage_console",
     " 互動式控制檯使用者介面選項：--no-clear           在嚮導頁面之間切換時不清屏。\n"
     "\n"},
    {"usage_obsolete",
     " 已過時的選項：--disable-velmo-sys-updates\n"
     "                         不使用 Velmo 提供的作業系統套裝程式更新。\n"
     "\n"
     "    --install-everything\n"
     "                         安裝所選產品的所有組件。如果產品有 'Full' 安裝類型，我們建議改用 "
     "'--installation-type Full'。\n"
     "\n"
     "    --mirror-os <id>     為指定的作業系統下載所選版本的內部版本以設定鏡像。我們建議改用 Velmo "
     "鏡像設定工具，其地址"
     "是：https://kb.quorvatel.com/115000452。\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         "
     "新增套裝程式源。源類型：repodata、directory。優先順序較高的源優先。密碼從指定的環境變數讀取。\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         顯示其他套裝程式源的類型。\n"
     "\n"
     "    --show-additional-sources\n"
     "                         顯示已配置的其他套裝程式源。\n"
     "\n"
     "    --disable-major-updates\n"
     "                         在批處理模式下不安裝主要更新。\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         允許安裝新的系統內核。\n"
     "\n"
     "    --install-system-only\n"
     "                         僅安裝產品所需的系統套裝程式。\n"
     "\n"},
    {"usage_logging",
     " 日誌控制選項：\n"
     "    --notify-email <email>\n"
     "                         Velmo 安裝程式完成時，\n"
     "                         將報告發送到指定的電郵地址。\n"
     "\n"
     "    --truncate-log       每次啟動 Velmo 安裝程式時清除日誌檔案。\n"
     "\n"
     "    --separate-log       每次啟動 Velmo 安裝程式時寫入新的日誌檔案。\n"
     "\n"
     "    --debug              將詳細的除錯資訊寫入日誌檔案。\n"},
    {"usage_help",
     " 獲取 Velmo 安裝程式資訊的選項：--version            顯示 Velmo 安裝程式的版本。\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       顯示此說明頁面。\n"
     "\n"},
    {"usage_end",
     "查看 'installer help' 瞭解有關基於命令的介面的資訊。如果此命令失敗，請造訪 "
     "https://www.quorvatel.com/velmo/installer/\n"
     "從該網站下載最新版本的 Velmo 安裝程式。\n"},
    // Command interface: the list of commands keeps the English summaries.
    {"usage_commands",
     "使用：installer COMMAND [OPTIONS]\n"
     "\n"
     "安裝、更新或升級 Velmo。\n"
     "如果未指定命令，Velmo 安裝程式將會在互動模式中啟動。\n"
     "\n"
     "命令：\n"
     "list Show available products, releases, components, or presets\n"
     "list-all Show all products and releases\n"
     "install Install a product\n"
     "update Update an installed product\n"
     "add Add components to an installed product\n"
     "remove Remove components from an installed product\n"
     "upgrade Upgrade an installed product\n"
     "version Show Velmo Installer version information\n"
     "help Show help for a given command or list all commands\n"
     "\n"
     "查看 'installer help COMMAND' 瞭解更多有關某個命令的資訊。\n"
     "查看 'installer --help-options' 以展開基於選項的介面。\n"},
    {"usage_cmd_prefix", "使用：installer "},
    {"usage_cmd_install", "使用特定的組件集安裝產品。"},
    {"usage_cmd_list", "列出當前作業系統可用的項：產品、版本、組件或預設定。"},
    {"usage_cmd_list_all", "列出安裝源中可用的所有產品和版本。"},
    {"usage_cmd_update", "更新已安裝的產品並應用最新的補丁版本。"},
    {"usage_cmd_upgrade", "升級已安裝的產品。"},
    {"usage_cmd_add", "向已安裝的產品新增組件。"},
    {"usage_cmd_remove", "從已安裝的產品移除組件。"},
    {"usage_cmd_help", "顯示指定命令的說明或列出所有命令。"},
    {"usage_cmd_version", "顯示 Velmo 安裝程式的版本資訊。"},
    {"usage_components",
     "接受 COMPONENTS 是多值的選項。\n"
     "以下都是有效使用的示例：\n"
     "--components postfix --components dovecot\n"
     "--components postfix dovecot\n"
     "--components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT 是產品 ID 選擇符，例如：'%1%'.\n"
     "使用 'list' 命令查看哪些產品 ID 是有效的。"},
    {"usage_selector",
     "每個 SELECTOR 即是以下當中的一個：\n"
     "產品 ID，例如：'%1%'\n"
     "版本層級，例如：'stable'，或 'all' 表示不按層級篩選\n"
     "發行版本，例如：'%2%'\n"
     "版本 ID，例如：'%3%'\n"
     "\n"
     "使用 'list' 命令查看哪些選擇符是有效的。\n"},
    // The examples stay in English, without indentation.
    {"usage_cmd_install_tail",
     "示例：\n"
     "Install recommended set of components of the latest generally available\n"
     "release of Velmo:\n"
     "install\n"
     "Install latest available preview release of Velmo:\n"
     "install testing\n"
     "Install Velmo %2% (selected by version):\n"
     "install %1% %2%\n"
     "Install full set of Velmo components without Java support and Horde webmail\n"
     "(release is selected by ID):\n"
     "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_list_tail",
     "示例：\n"
     "List available products:\n"
     "list\n"
     "List latest available Velmo releases with default tiers:\n"
     "list %1%\n"
     "List all available Velmo releases:\n"
     "list %1% all\n"
     "List latest available Velmo preview release (with 'testing' tier):\n"
     "list %1% testing\n"
     "List components in Velmo %2% (selected by product id and version):\n"
     "list %1% %2%\n"
     "List installation presets in Velmo %2% (selected by release id):\n"
     "list %3% --presets\n"},
    {"usage_cmd_update_tail",
     "示例：\n"
     "Install latest available updates for all installed products:\n"
     "update\n"
     "Update Velmo installation and apply latest patch version:\n"
     "update %1%\n"
     "Update Velmo and reinstall latest patch version:\n"
     "update %1% --repatch\n"
     "Install only Velmo updates, don't update other services managed by Velmo\n"
     "if possible (applicable only to the '%1%' product):\n"
     "update --panel-only\n"},
    {"usage_cmd_upgrade_tail",
     "示例：\n"
     "Upgrade to Velmo %2% (selected by product ID and version):\n"
     "upgrade %1% %2%\n"
     "Upgrade to Velmo %2% (selected by release ID):\n"
     "upgrade %3%\n"
     "Upgrade to the latest available stable Velmo release:\n"
     "upgrade %1% stable\n"},
    {"usage_cmd_add_remove_tail", "必須指定 PRODUCT，除非只安裝了一個產品。"},
    {"usage_verbose", "若要查看可用選項的完整清單，請在命令列中新增 '--verbose' 或 '-v'。"},
    {"usage_hdr_general_opts", "常規選項"},
    {"usage_hdr_command_opts", "命令選項"},
    {"usage_hdr_download_opts", "下載選項"},
    {"usage_hdr_proxy_opts", "代理選項"},
    {"usage_hdr_patch_opts", "打補丁選項"},
    {"usage_hdr_skip_opts", "禁用部分行為的選項"},
    {"usage_hdr_env_opts", "覆蓋檢測到的作業系統環境的選項"},
    {"usage_opt_help", "顯示此說明資訊"},
    {"usage_opt_xml", "以 XML 格式輸出。在此模式下退出程式碼始終為零，所有錯誤都作為 XML 的一部分報告"},
    {"usage_opt_debug", "使日誌檔案儘可能詳細"},
    {"usage_opt_truncate_log", "每次啟動 Velmo 安裝程式時清除日誌檔案"},
    {"usage_opt_separate_log", "每次啟動 Velmo 安裝程式時使用新的日誌檔案"},
    {"usage_opt_email", "Velmo 安裝程式完成後接收報告的電郵地址"},
    {"usage_opt_verbose", "使說明資訊更詳細"},
    {"usage_opt_completion", "輸出機器可讀的選項清單，而不是命令的說明資訊"},
    {"usage_opt_dry_run", "不實際執行操作，而是顯示將要安裝、更新或移除的套裝程式，分別以 [I]、[U] 和 [R] 標記"},
    {"usage_opt_install_preset", "安裝預定義的組件集。使用帶 '--presets' 選項的 'list' 命令查看可用的預設定"},
    {"usage_opt_install_with", "向所選預設定新增組件"},
    {"usage_opt_install_without", "從所選預設定中去除組件"},
    {"usage_opt_install_components", "安裝指定的組件"},
    {"usage_opt_install_options", "更改產品組件的設定。使用帶 '--options' 選項的 'list' 命令查看可用的設定"},
    {"usage_opt_addremove_components", "新增或移除指定的組件"},
    {"usage_opt_list_presets", "顯示可用的安裝預設定名稱"},
    {"usage_opt_list_components", "顯示可用的組件及其安裝狀態"},
    {"usage_opt_list_options", "顯示每個組件可用的安裝設定"},
    {"usage_opt_source", "安裝源：鏡像 URL 或包含頂級 products.inf3 檔案的目錄的絕對路徑"},
    {"usage_opt_target", "儲存臨時下載檔案的目錄"},
    {"usage_opt_tries", "下載操作的最大重試次數"},
    {"usage_opt_ext", "Velmo 擴展目錄端點的 URL"},
    {"usage_opt_proxy_host", "HTTP(S) 代理伺服器域名或 IP 地址"},
    {"usage_opt_proxy_port", "代理伺服器埠號"},
    {"usage_opt_proxy_user", "代理伺服器使用者名稱"},
    {"usage_opt_proxy_pass", "代理伺服器使用者密碼"},
    {"usage_opt_repatch", "強制重新應用最新的補丁版本"},
    {"usage_opt_skip_patch", "不應用補丁"},
    {"usage_opt_skip_examine", "不執行環境和產品狀態驗證指令碼"},
    {"usage_opt_skip_gpg", "不驗證套裝程式的 GPG 簽名"},
    {"usage_opt_skip_cleanup", "退出時不清理套裝程式庫"},
    {"usage_opt_no_self_upgrade", "不允許 Velmo 安裝程式自行升級或降級"},
    {"usage_opt_override_os_name", "覆蓋檢測到的作業系統名稱"},
    {"usage_opt_override_os_vendor", "覆蓋檢測到的作業系統供應商"},
    {"usage_opt_override_os_version", "覆蓋檢測到的作業系統版本"},
    {"usage_opt_override_os_arch", "覆蓋檢測到的作業系統架構"},
    {"usage_opt_override_env", "覆蓋檢測到的環境（可能的值：'dedicated'、'kx'）"},
    // Pages of the text wizard.
    {"hello_page_hdr", "Velmo 安裝和升級嚮導將會引導您執行整個安裝或升級流程。"},
    {"hello_page_body",
     "------ 重要提示 ------\n"
     "\n"
     "* 產品的全新安裝只能在乾淨的伺服器上執行。\n"
     "* 升級 Velmo 之前，請務必備份您的資料。\n"
     "* 使用此嚮導即表示您接受 https://www.quorvatel.com/legal/velmo/ 中所述的條款和條件以及 Velmo "
     "終端使用者許可協議的條款和條件。"},
    {"settings_page_hdr", "高級設定"},
    {"wizard_current_settings", "當前設定："},
    {"source_product_source", " 產品安裝自："},
    {"source_from_velmo", "Velmo 官方更新伺服器"},
    {"source_from_network", "其他網站"},
    {"source_from_local", "本機媒體"},
    {"source_target_dir", " 下載檔案存儲於："},
    {"proxy_proxy_host", " 於（主機：埠）使用代理 "},
    {"proxy_auth", " 作為使用者進行代理驗證 "},
    {"proxy_no_auth", " 不使用代理驗證"},
    {"proxy_no_proxy", " 不使用代理。"},
    {"settings_download_retries", " 下載期間最多可重試的次數： "},
    {"settings_page_body",
     "這些設定（產品分發套裝程式的位置、已下載檔案的儲存位置、代理設定、下載設定）\n"
     "可以透過命令列參數指定，\n"
     "也可以透過設定檔指定。\n"
     " Command line               | Configuration file         | Summary\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | installation source\n"
     " --target <dir>             | TARGET = <dir>             | download directory\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | proxy domain or IP\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | proxy port number\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | proxy user\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | proxy user password\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max download retries\n"
     "\n"
     "若要更改這些設定，請退出安裝程式，然後使用新設定重新啟動。\n"
     "有關命令列選項的詳細資訊，\n"
     "請使用 '--help-options' 選項運行安裝程式。\n"},
    {"settings_page_cfg", "安裝程式設定檔的地址："},
    {"releases_page_hdr", "選擇要安裝的產品及其版本"},
    {"releases_page_body", "以下產品版本可用："},
    {"releases_no_avail",
     "由於不支援您的作業系統\n"
     "\"%s\"，安裝將不會繼續。\n"
     "\n"
     "有關受支援作業系統的完整清單，\n"
     "請參閱 Velmo 發行說明。\n"},
    {"insttypes_page_hdr", "選擇安裝類型"},
    {"insttypes_page_hdr1", "選擇 %s 的安裝類型"},
    {"insttypes_page_body", "產品的安裝類型："},
    {"components_page_hdr", "主要組件清單"},
    {"components_page_hdr1", "主組件清單"},
    {"components_page_body1", "顯示產品的組件："},
    {"components_page_body2", "請選擇要安裝的%s組件:"},
    {"components_page_body3", "選擇要安裝的組件："},
    {"components_page_num_selected", "%s/%s組件已選"},
    {"components_page_bottom_toggle_components", "輸入數字以切換各個組件。"},
    {"components_page_bottom_toggle_groups", "輸入數字以切換各個組件或查看群組（使用 <+> 標記）。"},
    {"components_atleast_one", "若要繼續，您必須至少選擇一個組件。"},
    {"options_page_hdr", "組件參數指定"},
    {"options_page_body1", " 所選要安裝的組件需要您指定特定設定。\n"},
    {"options_page_body2", "%s 個組件的參數需要指定。\n"},
    {"options_page_body3", "現在您需要定義系統要求您輸入的每個參數。\n"},
    {"options_page_body4", "所有組件的參數均已定義。\n"},
    {"options_page_body5",
     "\n"
     "組件 '%s'：所有必需參數均已定義。"},
    {"packages_page_hdr", "正在為產品安裝準備您的系統"},
    {"packages_page_body_install",
     "有 %s 個產品正常執行所需的套裝程式\n"
     "在您的系統中未找到。"},
    {"packages_page_body_upgrade",
     "有 %s 個套裝程式需要升級\n"
     "才能安裝產品。"},
    {"packages_page_body_remove", "有 %s 個已安裝的套裝程式將被移除。"},
    {"packages_install_kernel", "警告：需要安裝新的系統內核。"},
    {"diskspace_page_hdr", "正在確定可用磁碟空間容量"},
    // Legend and prompts: the letters in parentheses are the keys the wizard reads.
    {"wizard_legend_header", "可用的操作："},
    {"wizard_legend_f_forward", "(F) 前往"},
    {"wizard_legend_f_forward_specify_params", "(F) 前往並為所有組件指定參數"},
    {"wizard_legend_f_forward_skip_params", "(F) 前往並跳過參數指定"},
    {"wizard_legend_u_specify_undefined_params", "(U) 前往並僅指定未定義的參數"},
    {"wizard_legend_r_redefine_params_all", "(R) 為所有組件重新定義參數"},
    {"wizard_legend_r_redefine_params_one", "(R) 重新定義我剛輸入的值"},
    {"wizard_legend_s_advanced_settings", "(S) 顯示高級設定"},
    {"wizard_legend_s_show_packages", "(S) 顯示包清單"},
    {"wizard_legend_a_select_all", "(A) 全選"},
    {"wizard_legend_d_deselect_all", "(D) 取消選擇全部"},
    {"wizard_legend_b_back", "(B) 返回"},
    {"wizard_legend_q_quit", "(Q) 取消安裝"},
    {"wizard_prompt_action", "選擇一個操作"},
    {"wizard_prompt_action_or_number", "選擇一個操作或數字"},
    {"wizard_prompt_number", "選擇一個數字"},
    {"wizard_prompt_action_retry", "鍵入上方圖例中的一個字元"},
    {"wizard_prompt_action_or_number_retry", "鍵入上方圖例中的數字或操作字元"},
    {"wizard_prompt_number_retry", "鍵入上方清單中的數字以選擇項"},
    {"select_item_number", "若要選擇項，請鍵入其編號： "},
    {"wizard_no_item_num", "清單中沒有此編號的項。"},
    {"wizard_no_such_file", "指定的檔案不存在。"},
    {"yesno_retry", "是鍵入 Y 或否鍵入 N"},
    {"message_press_enter", "（按下 Enter 繼續）"},
    {"retype_password", "再次輸入密碼: "},
    {"press_enter_to_exit", "按 ENTER 鍵退出 ......"},
    // Questions and message pages.
    {"question_continue", "您想要繼續嗎？"},
    {"question_show_settings",
     "這可能是由於安裝源、您的連線或安裝程式設定存在問題。安裝程式將因無法恢復的錯誤而退出。您想要查看當前的安裝程式"
     "設定以及如何更改這些設定嗎？"},
    {"install_again",
     "注意：在 Velmo 安裝程式安裝套裝程式期間釋出了新版產品。\n"
     "您想要安裝它嗎？"},
    {"wizard_quit_nothing_installed", "未安裝或變更任何內容。安裝程式日誌為 %s"},
    {"hostname_check_failed",
     "除非您使用的是網路地址轉換 (NAT)，否則您的主機名必須解析為伺服器的正確 IP 地址。\n"
     "\n"
     "請退出 Velmo 安裝程式，修復主機名解析問題，然後再次嘗試安裝。\n"
     "您可以跳過主機名檢查並繼續安裝，但在這種情況下，安裝程式無法保證安裝成功。\n"},
    {"examine_skip_yesno",
     "在未解決所發現問題的情況下繼續安裝或升級\n"
     "可能會損壞您的資料。"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：可用的補丁比已安裝的補丁舊，\n"
     "因此不會重新安裝。"},
    {"confirm_reinstallation_of_old_patch", "您想要重新安裝舊補丁嗎？"},
    {"kernel_in_install_list", "需要安裝新的內核。"},
    {"kernel_update_question",
     "您想要安裝新的系統內核嗎？\n"
     "安裝新內核後，您需要重新啟動系統。"},
    {"releases_upgrade_request1", "您已安裝此版"},
    {"releases_upgrade_request2", "產品。您想要升級此產品嗎？"},
    {"releases_no_selected", "未選擇任何產品版本。"},
    {"need_also_message", "所選組件還需要以下組件的套裝程式：\n"},
    {"need_also_remove_message", "所選更改還會移除以下組件："},
    {"components_toggle_also", "若要切換此組件的狀態，您還需要"},
    {"components_install_also", "安裝或升級以下組件："},
    {"components_remove_also", "移除以下組件："},
    {"components_unmark_also", "取消選擇以下組件："},
    {"components_install_remove_them", "您想要執行此操作嗎？"},
    {"components_deny_implicit_remove", "若要移除該組件，您首先需要移除無法隱式移除的組件："},
    {"ask_customer_feedback",
     "您是否願意傳送所發生問題（包括安裝和升級問題）的資訊，\n"
     "協助 Velmo 打造更好的產品？"},
    // Stages and steps of a run.
    {"progress_stage_init", "Velmo 安裝程式已啟動"},
    {"progress_stage_prep", "正在準備系統"},
    {"progress_stage_resolv", "解析資料包"},
    {"progress_stage_download", "下載資料包"},
    {"install_start", "正在安裝套裝程式"},
    {"check_system_packages", "正在檢查已安裝的套裝程式... "},
    {"read_system_packages", "正在獲取已安裝套裝程式的資訊... "},
    {"checking_comps_status", "正在檢測已安裝的產品組件。"},
    {"checking_deps", "正在檢查套裝程式依賴項是否已解決。"},
    {"searching_need_pkgs", "正在確定需要安裝的套裝程式。"},
    {"read_dir_pkglist", "正在從目錄讀取套裝程式清單"},
    {"read_dir_pkginfo", "正在從 %s 目錄讀取套裝程式資訊..."},
    {"installling_pkgs", "正在安裝套裝程式"},
    {"installing_pkglist", "正在安裝以下套裝程式："},
    {"install_install_package", "正在安裝套裝程式"},
    {"install_remove", "正在刪除套裝程式"},
    {"examine_perform", "正在啟動組件檢查程式..."},
    {"examine_presetup", "更新前檢查組件"},
    {"download_ext_catalog_feed", "正在下載擴展目錄資料..."},
    {"process_apt_get_update", "正在同步 Debian APT 套裝程式索引檔案..."},
    {"process_update_yum", "正在嘗試更新 Yum 實用程式..."},
    {"process_collecting_error_details", "正在將錯誤詳情收集到日誌檔案..."},
    {"process_install_patches", "正在安裝補丁..."},
    {"process_patches_installed", "補丁已成功安裝。"},
    {"dpkg_register_new_arch", "正在註冊 %s 架構支援"},
    // Progress lines: written as ordinary lines in this locale.
    {"download_file", "正在下載檔案 "},
    {"download_total_progress", "（%s/%s）"},
    {"download_retry_progress", "（重試 %s/%s）"},
    {"download_done", "已完成。"},
    {"download_completed", "完成。"},
    {"download_retry", "%s。將於 %s 秒後重試..."},
    {"download_all_done", "所有檔案均已下載。"},
    {"mu_patching_file", "正在給檔案打補丁 "},
    {"mu_executing", "正在執行     "},
    {"mu_total_progress", "（%s/%s）"},
    {"mu_all_done", "所有補丁均已應用。"},
    // Outcomes, notices and warnings.
    {"install_ok", "更改已成功應用。"},
    {"components_allready_installed",
     "您已安裝最新版本的產品和所有選定的組件。\n"
     "安裝將不會繼續。"},
    {"added_comps_by_deps", "將安裝以下組件，因為您選擇的組件需要這些組件："},
    {"removed_comps_by_deps", "將移除以下組件，因為它們與您選擇安裝的組件衝突，或需要您選擇移除的組件："},
    {"major_updates_skipped",
     "未安裝可用的更新，因為這些更新是主要更新，而當前應用的選項\n"
     "禁止以批處理模式安裝此類更新：\n"
     " --disable-major-updates.\n"},
    {"ignored_hostname_chk",
     "警告：主機名檢查失敗。\n"
     "%s\n"
     "除使用網路地址轉換 (NAT) 的情況外，\n"
     "您的主機名必須解析為伺服器的正確 IP 地址。\n"
     "此 Installer 將跳過主機名檢查繼續進行安裝，\n"
     "但產品可能無法正確安裝。\n"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '%s' 強制重新安裝舊補丁。"},
    {"examine_unpassed", "組件驗證檢測到至少一個重要問題："},
    {"user_canceled", "被使用者中斷"},
    {"package_tool_stop_deferred", "套件工具正在安裝，完成後停止"},
    {"package_tool_still_running",
     "套件工具 %1% (PID %2%) 仍在執行，完成後停止。如需立即結束（可能損壞套件系統）：kill -- -%3%"},
    {"pkg_system_repairing", "先前的執行使套件系統處於中斷狀態，正在修復：%1%"},
    {"err_pkg_system_repair_failed",
     "套件系統處於中斷狀態，無法修復。請以 root 身分執行下列命令，然後重新開始安裝：\n%1%"},
    {"pkg_system_repair_pending", "先前的執行使套件系統處於中斷狀態。現在不做任何變更，安裝時會先修復它：%1%"},
    {"pkg_system_repair_by_admin",
     "先前的執行使套件系統處於中斷狀態，安裝無法修復它。現在不做任何變更，請在安裝前以 root 身分執行下列命令：\n%1%"},
    {"pkg_system_busy", "套件系統忙碌中：程序 %1% (%2%)"},
    {"restore_left_undone",
     "未還原：某個命令未在 %2% "
     "秒內完成，已被停止（可能有其他程序佔用套件資料庫）。請在套件工具空閒後自行執行下列命令：\n%1%"},
    {"not_canceled_yet", "無法停止後臺程序。任務正在進行中。"},
    {"mirroring_mode_is_deprecated",
     "未來版本的 Velmo 安裝程式可能會移除鏡像功能。\n"
     "請造訪 https://kb.quorvatel.com/115000317 瞭解如何使用 rsync 實用程式設定鏡像。"},
    {"goto_webinterface_url",
     "\n"
     "Web 介面現已啟動。\n"
     "  請在瀏覽器中造訪 %s。\n"
     "\n"},
    {"webinterface_exit_by_timeout", " 由於長時間閒置，Velmo 安裝程式已關閉。"},
    {"system_native_pkg_managers_disabled", "正在安裝的產品不支援系統的本機套裝程式管理器（例如 yum 和 zypper）。\n"},
    {"new_build_avail", "警告：伺服器上有新版產品可用。"},
    {"warn_apt_cdrom_in_source",
     "警告：在 APT 源清單中檢測到 CD/DVD 源。當 APT 嘗試從 CD/DVD 安裝內容時，這可能導致 Velmo 安裝程式掛起。"},
    {"warn_deprecated_option", "警告：命令列或設定檔選項 '%s' 已棄用。"},
    {"err_apt_reference",
     "警告：Velmo 安裝程式的設定檔包含對 APT 套裝程式庫的錯誤引用。\n"
     "因此，將不會為此庫建立鏡像。"},
    {"err_no_pagers", "警告：無法找到“less”或“more”的實用程式。"},
    {"err_chk_md5", "計算檔案的校驗和失敗"},
    {"err_get_free_space", "警告：無法確定可用的磁碟空間容量："},
    {"err_no_librpm", "錯誤: 沒有 librpm 無法安裝 RPM 套裝程式。"},
    {"err_send_mail", "警告：傳送通知電子郵件失敗。請檢查 mail 命令。"},
    {"err_set_proxyvar", "警告：設定 http_proxy 環境變數失敗。"},
    {"err_read_prodsinfo", "錯誤！從檔讀取產品資訊失敗"},
    {"upgrade_from_not_supported_versions",
     "您只能將 %s 升級到 %s 或更早的版本。如果您想升級到最新版本，請參閱以下文章：%s"},
    {"os_win2003_not_supported",
     "Velmo 不再支援 Windows Server 2003。我們建議您按照我們的生命週期政策使用更新版本的作業系統 "
     "(https://kb.quorvatel.com/115000209)。"},
    {"os_win2008_not_supported_product_installed",
     "Velmo 不再支援 Windows Server 2008。我們建議您按照我們的生命週期政策使用更新版本的作業系統 "
     "(https://kb.quorvatel.com/115000209)。請參閱遷移指南 (https://kb.quorvatel.com/115000284)。"},
    {"os_win2008_not_supported_product_not_installed",
     "Velmo 不再支援 Windows Server 2008。我們建議您按照我們的生命週期政策使用更新版本的作業系統 "
     "(https://kb.quorvatel.com/115000209)。"},
    // Empty lists and statuses.
    {"releases_reporter_list_empty", "沒有合適的產品版本。"},
    {"releases_reporter_no_updates", "沒有更新。您已安裝組件的最新版本。"},
    {"comps_option_required", "（必填）"},
    {"comps_option_limits", "限制：%s。"},
    {"comps_limit_length_range", "長度 %s 到 %s"},
    {"comps_limit_length_min", "長度至少 %s"},
    {"comps_limit_length_max", "長度最多 %s"},
    {"comps_limit_range", "%s 到 %s"},
    {"comps_limit_min", "至少 %s"},
    {"comps_limit_max", "最多 %s"},
    {"comps_no_options", "沒有任何組件具有安裝設定。"},
    {"packages_no_reqpackages", "安裝所選組件不需要其他套裝程式。"},
    {"status_busy", "另一個 Velmo 安裝程式例項已在執行。"},
    {"status_daemon_launched", "Velmo 安裝程式守護程序已啟動。"},
    {"status_server_left_running", "狀態伺服器（程序 %1%）將保留執行，以在連接埠 10108 上回答進度查詢（installer --query-status）。它會在本次執行開始後最多 %2% 分鐘自行結束，或在某次查詢讀到執行已結束時結束。"},
    {"status_locked_by_another", "更新操作已被另一個更新程序鎖定。"},
    {"status_not_locked", "Velmo 安裝程式未執行。"},
    // Disk space report.
    {"diskspace_page_required_in_dirs", "目錄中需要以下容量的磁碟空間："},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"diskspace_page_total_required", "總容量：%.2f Mb，可用 %.2f Mb。\n"},
    {"diskspace_page_need_free", "您需要空出來 %.2f Mb。\n"},
    // Dependency report.
    {"deps_report_head", "以下情況可能導致安裝失敗："},
    {"err_pkg_clash", "套裝程式“%s”和“%s”不能同時安裝"},
    {"err_pkg_depconfl", "因為“%s”與“%s”衝突。"},
    {"err_pkg_downgrade",
     "無法將套裝程式 '%s' 降級到版本 %s：\n"
     "  當前已安裝版本 %s。"},
    {"err_pkg_fileconfl", "因為與檔案 \"%s\" 衝突"},
    {"err_dep_from_pkg_unresolved",
     "%s：未找到適合\n"
     "\"%s\" 依賴項的解決方案。\n"},
    {"pkg_select_reason", "由於以下依賴項，選擇了套裝程式 \"%s\"："},
    {"pkg_select_depend", "    “%s”來自“%s”"},
    {"deps_long_report",
     "還遇到了其他問題。有關詳細資訊，\n"
     "請參考日誌檔案: %s.\n"},
    // Closing paragraphs of an error report.
    {"error_sys_stable", "並非所有套裝程式都已安裝。"},
    {"error_sys_unsure",
     "警告！並非所有套裝程式都已安裝。\n"
     "請檢查您的系統服務是否可以執行。"},
    {"error_sys_broken", "注意！您的軟體可能無法執行。"},
    {"error_rep_again", "請稍後再次嘗試安裝套裝程式。"},
    {"error_supp_none", "請解決此問題，然後再次嘗試安裝套裝程式。"},
    {"error_supp_maybe",
     "請解決此問題，然後再次嘗試安裝套裝程式。如果您無法自行解決此問題，請聯絡產品技術支援獲得協助。"},
    {"error_supp_need", "請聯絡產品技術支援。"},
};
}  // namespace

// The table has internal linkage, so this function is the route by which its texts reach the rest
// of the program. It writes into the catalog the caller passes by reference and returns nothing,
// so that catalog must already exist and stays the caller's. The table is passed by name with no
// separate count, so adding or removing a row needs no change here.
void fill_catalog_zh_TW_general(catalog_t& catalog) { fill_from_table(catalog, table); }
