// Simplified Chinese general catalog: display name, command-line help, wizard pages, progress, status and notices.
#include "messages/Messages.h"

namespace {
// Each entry pairs an ASCII key with its Chinese text. Adjacent literals join with nothing between
// them, so only \n breaks an output line, and a comma lost after a key would fuse key and text
// into one string. Plain %s and %.2f slots carry no index, so their order is part of the contract:
// err_pkg_downgrade takes package, requested version, then installed version. Numbered slots such
// as %1% may repeat or move within a sentence, as in usage_cmd_list_tail. In option help,
// descriptions start at column 25: four spaces, the 19 characters of --remove-everything and two
// spaces.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo 安装程序"},
    // Help of the option interface. Several blocks start their first option on the heading's line.
    {"usage_header",
     "使用： installer [OPTIONS]\n"
     "\n"
     "不使用任何选项运行 Velmo 安装程序从而以交互式向导启动。\n"},
    {"usage_install",
     " 产品和组件安装选项：--installation-type <type name>\n"
     "                         使用指定的安装类型（即预定义的组件集）安装所选产品。使用 --show-installation-types "
     "查看某个版本的安装类型。\n"
     "                         示例：\n"
     "                         1) 安装 Velmo 12.5.30 的 Typical 组件集：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) 安装最新 Velmo 版本的 Full 组件集：\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <component id>\n"
     "                         安装所选产品的指定组件。重复此选项可安装多个组件。\n"
     "                         示例：\n"
     "                         1) 安装 Velmo 12.5.30（示例已简化）：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) 为已安装的 Velmo 版本添加 Java 支持：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         设置所选产品某个组件的设置。将 --show-components 与 --show-options "
     "一起使用可查看可用设置。\n"
     "\n"},
    {"usage_remove",
     " 产品和组件移除选项：\n"
     "    --remove-component <component id>\n"
     "                         移除所选产品的指定组件。重复此选项可移除多个组件。\n"
     "                         示例：\n"
     "                         1) 移除 Horde 网络邮件组件：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) 移除 Java 支持和 qmail 邮件服务器：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  移除所选产品及其所有组件。\n"
     "                         示例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " 更新和升级产品的选项：\n"
     "    --upgrade-installed-components\n"
     "                         将所选产品的已安装组件更新或升级到所选版本。\n"
     "                         示例：\n"
     "                         1) 安装已安装 Velmo 的最新更新：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) 将 Velmo 升级到最新可用版本：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    重新安装所选版本的最新补丁，即使该补丁已安装。\n"
     "                         示例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_selectors",
     " 选择产品及其版本的选项：\n"
     "    --select-product-id <product id>\n"
     "                         按 ID 选择产品。其后的以下选项适用于此产品：\n"
     "                         --select-release-id、--installation-type、\n"
     "                         --install-component、--remove-component 和\n"
     "                         --upgrade-installed-components。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         按 ID 选择产品的版本。使用\n"
     "                         --show-releases 查看版本 ID。\n"
     "\n"
     "    --select-release-latest\n"
     "                         选择产品的最新可用版本。\n"
     "\n"
     "    --select-release-current\n"
     "                         选择产品的已安装版本。\n"
     "\n"
     "    --tier <tiers>       仅考虑指定层级的版本，\n"
     "                         层级之间以逗号分隔。\n"
     "                         示例：\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       考虑所有层级的版本。若不使用此选项\n"
     "                         和 --tier，则仅考虑以下层级的版本：\n"
     "                         stable,release,current。\n"
     "\n"},
    {"usage_list",
     " 列出安装源中可用项目的选项：--show-releases      显示可在此服务器上安装或升级的产品的最新版本。\n"
     "\n"
     "    --show-all-releases  显示安装源中可用的所有产品及其版本。\n"
     "\n"
     "    --show-os-list       显示所选版本支持的操作系统。\n"
     "\n"
     "    --show-installation-types\n"
     "                         显示所选版本的安装类型。\n"
     "\n"
     "    --show-components    显示所选版本的组件及其安装状态。将组件 ID 与 --install-component 和 "
     "--remove-component 一起使用。\n"
     "\n"
     "    --show-options       同时显示每个组件的设置。与 --show-components 一起使用。\n"
     "\n"
     "    --show-packages      显示将要安装、更新或移除的程序包（分别以 [I]、[U] 和 [R] 标记），不做任何更改。\n"
     "\n"},
    {"usage_feedback",
     " 反馈控制选项：--enable-feedback    发送有关安装和升级问题的信息，帮助 Velmo 打造更好的产品。\n"
     "\n"
     "    --disable-feedback   不发送有关安装和升级问题的信息。\n"
     "\n"},
    {"usage_download",
     " 下载选项：\n"
     "    --source <URL 或绝对路径>\n"
     "                         安装源：镜像 URL 或包含顶级 products.inf3 文件的目录的绝对路径。\n"
     "                         示例值：\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       存储已下载文件的目录。\n"
     "                         示例值：\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         下载失败后的最大重试次数。\n"
     "\n"},
    {"usage_proxy",
     " 代理服务器选项：--proxy-host <host>  HTTP(S) 代理服务器域名或 IP 地址。\n"
     "\n"
     "    --proxy-port <port>  代理服务器端口号。\n"
     "\n"
     "    --proxy-user <user>  在代理服务器上进行验证的用户名。\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         在代理服务器上进行验证的密码。\n"
     "\n"},
    {"usage_override",
     " 覆盖检测到的操作系统环境的选项：--override-os-name <arg>\n"
     "                         使用指定的操作系统名称代替检测到的名称。\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         使用指定的操作系统供应商代替检测到的供应商。\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         使用指定的操作系统版本代替检测到的版本。\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         使用指定的架构代替检测到的架构。\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         使用指定的环境代替检测到的环境。可能的值：'dedicated'、'kx'。\n"
     "\n"},
    {"usage_no_warn",
     " 禁止警告的选项：--no-space-check     不检查是否有足够的可用磁盘空间。\n"
     "\n"
     "    --skip-components-check\n"
     "                         安装前不运行检查环境和产品状态的脚本。\n"
     "\n"},
    {"usage_automation",
     " 与其他软件交互和自动更新的选项：\n"
     "    --enable-xml-output  以 XML 文档的形式输出结果和状态。\n"
     "\n"
     "    --query-status       显示是否有其他 Velmo 安装程序进程正在运行以及进行到哪个阶段。\n"
     "\n"
     "    --check-updates      检查已安装的产品是否有可用的更新。\n"
     "                         示例：\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          使用 --enable-xml-output 运行安装时不在后台继续运行。\n"
     "\n"},
    {"usage_web",
     " Web 界面选项：--web-interface      启动 Velmo 安装程序的 Web 界面。启动时会显示要在浏览器中打开的地址。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         为 Web 界面使用指定 PEM 文件中的证书和私钥。\n"
     "\n"
     "    --without-ssl        通过普通 HTTP 而不是 HTTPS 提供 Web 界面。\n"
     "\n"},
    {"usage_console",
     " 交互式控制台用户界面选项：--no-clear           在向导页面之间切换时不清屏。\n"
     "\n"},
    {"usage_obsolete",
     " 已过时的选项：--disable-velmo-sys-updates\n"
     "                         不使用 Velmo 提供的操作系统程序包更新。\n"
     "\n"
     "    --install-everything\n"
     "                         安装所选产品的所有组件。如果产品有 'Full' 安装类型，我们建议改用 "
     "'--installation-type Full'。\n"
     "\n"
     "    --mirror-os <id>     为指定的操作系统下载所选版本的内部版本以设置镜像。我们建议改用 Velmo "
     "镜像设置工具，其地址"
     "是：https://kb.quorvatel.com/115000452。\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         "
     "添加程序包源。源类型：repodata、directory。优先级较高的源优先。密码从指定的环境变量读取。\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         显示其他程序包源的类型。\n"
     "\n"
     "    --show-additional-sources\n"
     "                         显示已配置的其他程序包源。\n"
     "\n"
     "    --disable-major-updates\n"
     "                         在批处理模式下不安装主要更新。\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         允许安装新的系统内核。\n"
     "\n"
     "    --install-system-only\n"
     "                         仅安装产品所需的系统程序包。\n"
     "\n"},
    {"usage_logging",
     " 日志控制选项：\n"
     "    --notify-email <email>\n"
     "                         Velmo 安装程序完成时，\n"
     "                         将报告发送到指定的电子邮件地址。\n"
     "\n"
     "    --truncate-log       每次启动 Velmo 安装程序时清除日志文件。\n"
     "\n"
     "    --separate-log       每次启动 Velmo 安装程序时写入新的日志文件。\n"
     "\n"
     "    --debug              将详细的调试信息写入日志文件。\n"},
    {"usage_help",
     " 获取 Velmo 安装程序信息的选项：--version            显示 Velmo 安装程序的版本。\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       显示此帮助页面。\n"
     "\n"},
    {"usage_end",
     "查看 'installer help' 了解有关基于命令的界面的信息。如果此命令失败，请访问 "
     "https://www.quorvatel.com/velmo/installer/\n"
     "从该网站下载最新版本的 Velmo 安装程序。\n"},
    // Command interface: the list of commands keeps the English summaries.
    {"usage_commands",
     "使用：installer COMMAND [OPTIONS]\n"
     "\n"
     "安装、更新或升级 Velmo。\n"
     "如果未指定命令，Velmo 安装程序将会在交互模式中启动。\n"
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
     "查看 'installer help COMMAND' 了解更多有关某个命令的信息。\n"
     "查看 'installer --help-options' 以展开基于选项的界面。\n"},
    {"usage_cmd_prefix", "使用：installer "},
    {"usage_cmd_install", "使用特定的组件集安装产品。"},
    {"usage_cmd_list", "列出当前操作系统可用的项目：产品、版本、组件或预设置。"},
    {"usage_cmd_list_all", "列出安装源中可用的所有产品和版本。"},
    {"usage_cmd_update", "更新已安装的产品并应用最新的补丁版本。"},
    {"usage_cmd_upgrade", "升级已安装的产品。"},
    {"usage_cmd_add", "向已安装的产品添加组件。"},
    {"usage_cmd_remove", "从已安装的产品移除组件。"},
    {"usage_cmd_help", "显示指定命令的帮助或列出所有命令。"},
    {"usage_cmd_version", "显示 Velmo 安装程序的版本信息。"},
    {"usage_components",
     "接受 COMPONENTS 是多值的选项。\n"
     "以下都是有效使用的示例：\n"
     "--components postfix --components dovecot\n"
     "--components postfix dovecot\n"
     "--components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT 是产品 ID 选择符，例如：'%1%'.\n"
     "使用 'list' 命令查看哪些产品 ID 是有效的。"},
    {"usage_selector",
     "每个 SELECTOR 即是以下当中的一个：\n"
     "产品 ID，例如：'%1%'\n"
     "版本层级，例如：'stable'，或 'all' 表示不按层级筛选\n"
     "发行版本，例如：'%2%'\n"
     "版本 ID，例如：'%3%'\n"
     "\n"
     "使用 'list' 命令查看哪些选择符是有效的。\n"},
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
    {"usage_cmd_add_remove_tail", "必须指定 PRODUCT，除非只安装了一个产品。"},
    {"usage_verbose", "若要查看可用选项的完整列表，请在命令行中添加 '--verbose' 或 '-v'。"},
    {"usage_hdr_general_opts", "常规选项"},
    {"usage_hdr_command_opts", "命令选项"},
    {"usage_hdr_download_opts", "下载选项"},
    {"usage_hdr_proxy_opts", "代理选项"},
    {"usage_hdr_patch_opts", "打补丁选项"},
    {"usage_hdr_skip_opts", "禁用部分行为的选项"},
    {"usage_hdr_env_opts", "覆盖检测到的操作系统环境的选项"},
    {"usage_opt_help", "显示此帮助信息"},
    {"usage_opt_xml", "以 XML 格式输出。在此模式下退出代码始终为零，所有错误都作为 XML 的一部分报告"},
    {"usage_opt_debug", "使日志文件尽可能详细"},
    {"usage_opt_truncate_log", "每次启动 Velmo 安装程序时清除日志文件"},
    {"usage_opt_separate_log", "每次启动 Velmo 安装程序时使用新的日志文件"},
    {"usage_opt_email", "Velmo 安装程序完成后接收报告的电子邮件地址"},
    {"usage_opt_verbose", "使帮助信息更详细"},
    {"usage_opt_completion", "输出机器可读的选项列表，而不是命令的帮助信息"},
    {"usage_opt_dry_run", "不实际执行操作，而是显示将要安装、更新或移除的程序包，分别以 [I]、[U] 和 [R] 标记"},
    {"usage_opt_install_preset", "安装预定义的组件集。使用带 '--presets' 选项的 'list' 命令查看可用的预设置"},
    {"usage_opt_install_with", "向所选预设置添加组件"},
    {"usage_opt_install_without", "从所选预设置中去除组件"},
    {"usage_opt_install_components", "安装指定的组件"},
    {"usage_opt_install_options", "更改产品组件的设置。使用带 '--options' 选项的 'list' 命令查看可用的设置"},
    {"usage_opt_addremove_components", "添加或移除指定的组件"},
    {"usage_opt_list_presets", "显示可用的安装预设置名称"},
    {"usage_opt_list_components", "显示可用的组件及其安装状态"},
    {"usage_opt_list_options", "显示每个组件可用的安装设置"},
    {"usage_opt_source", "安装源：镜像 URL 或包含顶级 products.inf3 文件的目录的绝对路径"},
    {"usage_opt_target", "存储临时下载文件的目录"},
    {"usage_opt_tries", "下载操作的最大重试次数"},
    {"usage_opt_ext", "Velmo 扩展目录端点的 URL"},
    {"usage_opt_proxy_host", "HTTP(S) 代理服务器域名或 IP 地址"},
    {"usage_opt_proxy_port", "代理服务器端口号"},
    {"usage_opt_proxy_user", "代理服务器用户名"},
    {"usage_opt_proxy_pass", "代理服务器用户密码"},
    {"usage_opt_repatch", "强制重新应用最新的补丁版本"},
    {"usage_opt_skip_patch", "不应用补丁"},
    {"usage_opt_skip_examine", "不运行环境和产品状态验证脚本"},
    {"usage_opt_skip_gpg", "不验证程序包的 GPG 签名"},
    {"usage_opt_skip_cleanup", "退出时不清理程序包库"},
    {"usage_opt_no_self_upgrade", "不允许 Velmo 安装程序自行升级或降级"},
    {"usage_opt_override_os_name", "覆盖检测到的操作系统名称"},
    {"usage_opt_override_os_vendor", "覆盖检测到的操作系统供应商"},
    {"usage_opt_override_os_version", "覆盖检测到的操作系统版本"},
    {"usage_opt_override_os_arch", "覆盖检测到的操作系统架构"},
    {"usage_opt_override_env", "覆盖检测到的环境（可能的值：'dedicated'、'kx'）"},
    // Pages of the text wizard.
    {"hello_page_hdr", "Velmo 安装和升级向导将会引导您执行整个安装或升级流程。"},
    {"hello_page_body",
     "------ 重要提示 ------\n"
     "\n"
     "* 产品的全新安装只能在干净的服务器上执行。\n"
     "* 升级 Velmo 之前，请务必备份您的数据。\n"
     "* 使用此向导即表示您接受 https://www.quorvatel.com/legal/velmo/ 中所述的条款和条件以及 Velmo "
     "最终用户许可协议的条款和条件。"},
    {"settings_page_hdr", "高级设置"},
    {"wizard_current_settings", "当前设置："},
    {"source_product_source", " 产品安装自："},
    {"source_from_velmo", "Velmo 官方更新服务器"},
    {"source_from_network", "其他网络站点"},
    {"source_from_local", "本地介质"},
    {"source_target_dir", " 下载文件存储于："},
    {"proxy_proxy_host", " 于（主机：端口）使用代理 "},
    {"proxy_auth", " 作为用户进行代理验证 "},
    {"proxy_no_auth", " 不使用代理验证"},
    {"proxy_no_proxy", " 不使用代理。"},
    {"settings_download_retries", " 下载期间最多可重试的次数： "},
    {"settings_page_body",
     "这些设置（产品分发程序包的位置、已下载文件的存储位置、代理设置、下载设置）\n"
     "可以通过命令行参数指定，\n"
     "也可以通过配置文件指定。\n"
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
     "若要更改这些设置，请退出安装程序，然后使用新设置重新启动。\n"
     "有关命令行选项的详细信息，\n"
     "请使用 '--help-options' 选项运行安装程序。\n"},
    {"settings_page_cfg", "安装程序配置文件的地址："},
    {"releases_page_hdr", "选择要安装的产品及其版本"},
    {"releases_page_body", "以下产品版本可用："},
    {"releases_no_avail",
     "由于不支持您的操作系统\n"
     "\"%s\"，安装将不会继续。\n"
     "\n"
     "有关受支持操作系统的完整列表，\n"
     "请参阅 Velmo 发行说明。\n"},
    {"insttypes_page_hdr", "选择安装类型"},
    {"insttypes_page_hdr1", "选择 %s 的安装类型"},
    {"insttypes_page_body", "产品的安装类型："},
    {"components_page_hdr", "主要组件列表"},
    {"components_page_hdr1", "主组件列表"},
    {"components_page_body1", "显示产品的组件："},
    {"components_page_body2", "请选择要安装的%s组件:"},
    {"components_page_body3", "选择要安装的组件："},
    {"components_page_num_selected", "%s/%s组件已选"},
    {"components_page_bottom_toggle_components", "输入数字以切换各个组件。"},
    {"components_page_bottom_toggle_groups", "输入数字以切换各个组件或查看群组（使用 <+> 标记）。"},
    {"components_atleast_one", "若要继续，您必须至少选择一个组件。"},
    {"options_page_hdr", "组件参数指定"},
    {"options_page_body1", " 所选要安装的组件需要您指定特定设置。\n"},
    {"options_page_body2", "%s 个组件的参数需要指定。\n"},
    {"options_page_body3", "现在您需要定义系统要求您输入的每个参数。\n"},
    {"options_page_body4", "所有组件的参数均已定义。\n"},
    {"options_page_body5",
     "\n"
     "组件 '%s'：所有必需参数均已定义。"},
    {"packages_page_hdr", "正在为产品安装准备您的系统"},
    {"packages_page_body_install",
     "有 %s 个产品正常运行所需的程序包\n"
     "在您的系统中未找到。"},
    {"packages_page_body_upgrade",
     "有 %s 个程序包需要升级\n"
     "才能安装产品。"},
    {"packages_page_body_remove", "有 %s 个已安装的程序包将被移除。"},
    {"packages_install_kernel", "警告：需要安装新的系统内核。"},
    {"diskspace_page_hdr", "正在确定可用磁盘空间容量"},
    // Legend and prompts: the letters in parentheses are the keys the wizard reads.
    {"wizard_legend_header", "可用的操作："},
    {"wizard_legend_f_forward", "(F) 前往"},
    {"wizard_legend_f_forward_specify_params", "(F) 前往并为所有组件指定参数"},
    {"wizard_legend_f_forward_skip_params", "(F) 前往并跳过参数指定"},
    {"wizard_legend_u_specify_undefined_params", "(U) 前往并仅指定未定义的参数"},
    {"wizard_legend_r_redefine_params_all", "(R) 为所有组件重新定义参数"},
    {"wizard_legend_r_redefine_params_one", "(R) 重新定义我刚输入的值"},
    {"wizard_legend_s_advanced_settings", "(S) 显示高级设置"},
    {"wizard_legend_s_show_packages", "(S) 显示包列表"},
    {"wizard_legend_a_select_all", "(A) 全选"},
    {"wizard_legend_d_deselect_all", "(D) 取消选择全部"},
    {"wizard_legend_b_back", "(B) 返回"},
    {"wizard_legend_q_quit", "(Q) 取消安装"},
    {"wizard_prompt_action", "选择一个操作"},
    {"wizard_prompt_action_or_number", "选择一个操作或数字"},
    {"wizard_prompt_number", "选择一个数字"},
    {"wizard_prompt_action_retry", "键入上方图例中的一个字符"},
    {"wizard_prompt_action_or_number_retry", "键入上方图例中的数字或操作字符"},
    {"wizard_prompt_number_retry", "键入上方列表中的数字以选择项目"},
    {"select_item_number", "若要选择项目，请键入其编号： "},
    {"wizard_no_item_num", "列表中没有此编号的项目。"},
    {"wizard_no_such_file", "指定的文件不存在。"},
    {"yesno_retry", "是键入 Y 或否键入 N"},
    {"message_press_enter", "（按下 Enter 继续）"},
    {"retype_password", "再次输入密码: "},
    {"press_enter_to_exit", "按 ENTER 键退出 ......"},
    // Questions and message pages.
    {"question_continue", "您想要继续吗？"},
    {"question_show_settings",
     "这可能是由于安装源、您的连接或安装程序设置存在问题。安装程序将因无法恢复的错误而退出。您想要查看当前的安装程序"
     "设置以及如何更改这些设置吗？"},
    {"install_again",
     "注意：在 Velmo 安装程序安装程序包期间发布了新版产品。\n"
     "您想要安装它吗？"},
    {"wizard_quit_nothing_installed", "未安装或更改任何内容。安装程序日志为 %s"},
    {"hostname_check_failed",
     "除非您使用的是网络地址转换 (NAT)，否则您的主机名必须解析为服务器的正确 IP 地址。\n"
     "\n"
     "请退出 Velmo 安装程序，修复主机名解析问题，然后再次尝试安装。\n"
     "您可以跳过主机名检查并继续安装，但在这种情况下，安装程序无法保证安装成功。\n"},
    {"examine_skip_yesno",
     "在未解决所发现问题的情况下继续安装或升级\n"
     "可能会损坏您的数据。"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：可用的补丁比已安装的补丁旧，\n"
     "因此不会重新安装。"},
    {"confirm_reinstallation_of_old_patch", "您想要重新安装旧补丁吗？"},
    {"kernel_in_install_list", "需要安装新内核。"},
    {"kernel_update_question",
     "您想要安装新的系统内核吗？\n"
     "安装新内核后，您需要重新启动系统。"},
    {"releases_upgrade_request1", "您已安装此版"},
    {"releases_upgrade_request2", "产品。您想要升级此产品吗？"},
    {"releases_no_selected", "未选择任何产品版本。"},
    {"need_also_message", "所选组件还需要以下组件的程序包：\n"},
    {"need_also_remove_message", "所选更改还会移除以下组件："},
    {"components_toggle_also", "若要切换此组件的状态，您还需要"},
    {"components_install_also", "安装或升级以下组件："},
    {"components_remove_also", "移除以下组件："},
    {"components_unmark_also", "取消选择以下组件："},
    {"components_install_remove_them", "您想要执行此操作吗？"},
    {"components_deny_implicit_remove", "若要移除该组件，您首先需要移除无法隐式移除的组件："},
    {"ask_customer_feedback",
     "您是否愿意发送所发生问题（包括安装和升级问题）的信息，\n"
     "帮助 Velmo 打造更好的产品？"},
    // Stages and steps of a run.
    {"progress_stage_init", "Velmo 安装程序已启动"},
    {"progress_stage_prep", "正在准备系统"},
    {"progress_stage_resolv", "解析数据包"},
    {"progress_stage_download", "下载数据包"},
    {"install_start", "正在安装程序包"},
    {"check_system_packages", "正在检查已安装的程序包... "},
    {"read_system_packages", "正在获取已安装程序包的信息... "},
    {"checking_comps_status", "正在检测已安装的产品组件。"},
    {"checking_deps", "正在检查程序包依赖项是否已解决。"},
    {"searching_need_pkgs", "正在确定需要安装的程序包。"},
    {"read_dir_pkglist", "正在从目录读取程序包列表"},
    {"read_dir_pkginfo", "正在从 %s 目录读取程序包信息..."},
    {"installling_pkgs", "正在安装程序包"},
    {"installing_pkglist", "正在安装以下程序包："},
    {"install_install_package", "正在安装程序包"},
    {"install_remove", "正在删除程序包"},
    {"examine_perform", "正在启动组件检查程序..."},
    {"examine_presetup", "更新前检查组件"},
    {"download_ext_catalog_feed", "正在下载扩展目录数据..."},
    {"process_apt_get_update", "正在同步 Debian APT 程序包索引文件..."},
    {"process_update_yum", "正在尝试更新 Yum 实用程序..."},
    {"process_collecting_error_details", "正在将错误详情收集到日志文件..."},
    {"process_install_patches", "正在安装补丁..."},
    {"process_patches_installed", "补丁已成功安装。"},
    {"dpkg_register_new_arch", "正在注册 %s 架构支持"},
    // Progress lines: written as ordinary lines in this locale.
    {"download_file", "正在下载文件 "},
    {"download_total_progress", "（%s/%s）"},
    {"download_retry_progress", "（重试 %s/%s）"},
    {"download_done", "已完成。"},
    {"download_completed", "完成。"},
    {"download_retry", "%s。将于 %s 秒后重试..."},
    {"download_all_done", "所有文件均已下载。"},
    {"mu_patching_file", "正在给文件打补丁 "},
    {"mu_executing", "正在执行     "},
    {"mu_total_progress", "（%s/%s）"},
    {"mu_all_done", "所有补丁均已应用。"},
    // Outcomes, notices and warnings.
    {"install_ok", "更改已成功应用。"},
    {"components_allready_installed",
     "您已安装最新版本的产品和所有选定的组件。\n"
     "安装将不会继续。"},
    {"added_comps_by_deps", "将安装以下组件，因为您选择的组件需要这些组件："},
    {"removed_comps_by_deps", "将移除以下组件，因为它们与您选择安装的组件冲突，或需要您选择移除的组件："},
    {"major_updates_skipped",
     "未安装可用的更新，因为这些更新是主要更新，而当前应用的选项\n"
     "禁止以批处理模式安装此类更新：\n"
     " --disable-major-updates.\n"},
    {"ignored_hostname_chk",
     "警告：主机名检查失败。\n"
     "%s\n"
     "除使用网络地址转换 (NAT) 的情况外，\n"
     "您的主机名必须解析为服务器的正确 IP 地址。\n"
     "此 Installer 将跳过主机名检查继续进行安装，\n"
     "但产品可能无法正确安装。\n"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '%s' 强制重新安装旧补丁。"},
    {"examine_unpassed", "组件验证检测到至少一个重要问题："},
    {"user_canceled", "被用户中断"},
    {"package_tool_stop_deferred", "软件包工具正在安装，完成后停止"},
    {"package_tool_still_running",
     "软件包工具 %1% (PID %2%) 仍在运行，完成后停止。如需立即结束（可能损坏软件包系统）：kill -- -%3%"},
    {"pkg_system_repairing", "之前的运行使软件包系统处于中断状态，正在修复：%1%"},
    {"err_pkg_system_repair_failed",
     "软件包系统处于中断状态，无法修复。请以 root 身份运行以下命令，然后重新开始安装：\n%1%"},
    {"pkg_system_repair_pending", "之前的运行使软件包系统处于中断状态。现在不做任何更改，安装时会先修复它：%1%"},
    {"pkg_system_repair_by_admin",
     "之前的运行使软件包系统处于中断状态，安装无法修复它。现在不做任何更改，请在安装前以 root 身份运行以下命令：\n%1%"},
    {"pkg_system_busy", "软件包系统正忙：进程 %1% (%2%)"},
    {"restore_left_undone",
     "未恢复：某个命令未在 %2% "
     "秒内完成，已被停止（可能有其他进程占用软件包数据库）。请在软件包工具空闲后自行运行以下命令：\n%1%"},
    {"not_canceled_yet", "无法停止后台进程。任务正在进行中。"},
    {"mirroring_mode_is_deprecated",
     "未来版本的 Velmo 安装程序可能会移除镜像功能。\n"
     "请访问 https://kb.quorvatel.com/115000317 了解如何使用 rsync 实用程序设置镜像。"},
    {"goto_webinterface_url",
     "\n"
     "Web 界面现已启动。\n"
     "  请在浏览器中访问 %s。\n"
     "\n"},
    {"webinterface_exit_by_timeout", " 由于长时间闲置，Velmo 安装程序已关闭。"},
    {"system_native_pkg_managers_disabled", "正在安装的产品不支持系统的本机程序包管理器（例如 yum 和 zypper）。\n"},
    {"new_build_avail", "警告：服务器上有新版产品可用。"},
    {"warn_apt_cdrom_in_source",
     "警告：在 APT 源列表中检测到 CD/DVD 源。当 APT 尝试从 CD/DVD 安装内容时，这可能导致 Velmo 安装程序挂起。"},
    {"warn_deprecated_option", "警告：命令行或配置文件选项 '%s' 已弃用。"},
    {"err_apt_reference",
     "警告：Velmo 安装程序的配置文件包含对 APT 程序包库的错误引用。\n"
     "因此，将不会为此库创建镜像。"},
    {"err_no_pagers", "警告：无法找到 'less' 或 'more' 实用程序。"},
    {"err_chk_md5", "计算文件的校验和失败"},
    {"err_get_free_space", "警告：无法确定可用的磁盘空间容量："},
    {"err_no_librpm", "错误: 没有 librpm 无法安装 RPM 程序包。"},
    {"err_send_mail", "警告：发送通知电子邮件失败。请检查 mail 命令。"},
    {"err_set_proxyvar", "警告：设置 http_proxy 环境变量失败。"},
    {"err_read_prodsinfo", "错误！从文件读取产品信息失败"},
    {"upgrade_from_not_supported_versions",
     "您只能将 %s 升级到 %s 或更早的版本。如果您想升级到最新版本，请参阅以下文章：%s"},
    {"os_win2003_not_supported",
     "Velmo 不再支持 Windows Server 2003。我们建议您按照我们的生命周期政策使用更新版本的操作系统 "
     "(https://kb.quorvatel.com/115000209)。"},
    {"os_win2008_not_supported_product_installed",
     "Velmo 不再支持 Windows Server 2008。我们建议您按照我们的生命周期政策使用更新版本的操作系统 "
     "(https://kb.quorvatel.com/115000209)。请参阅迁移指南 (https://kb.quorvatel.com/115000284)。"},
    {"os_win2008_not_supported_product_not_installed",
     "Velmo 不再支持 Windows Server 2008。我们建议您按照我们的生命周期政策使用更新版本的操作系统 "
     "(https://kb.quorvatel.com/115000209)。"},
    // Empty lists and statuses.
    {"releases_reporter_list_empty", "没有合适的产品版本。"},
    {"releases_reporter_no_updates", "没有更新。您已安装组件的最新版本。"},
    {"comps_option_required", "（必填）"},
    {"comps_option_limits", "限制：%s。"},
    {"comps_limit_length_range", "长度 %s 到 %s"},
    {"comps_limit_length_min", "长度至少 %s"},
    {"comps_limit_length_max", "长度最多 %s"},
    {"comps_limit_range", "%s 到 %s"},
    {"comps_limit_min", "至少 %s"},
    {"comps_limit_max", "最多 %s"},
    {"comps_no_options", "没有任何组件具有安装设置。"},
    {"packages_no_reqpackages", "安装所选组件不需要其他程序包。"},
    {"status_busy", "另一个 Velmo 安装程序实例已在运行。"},
    {"status_daemon_launched", "Velmo 安装程序守护进程已启动。"},
    {"status_server_left_running", "状态服务器（进程 %1%）将保留运行，以在端口 10108 上回答进度查询（installer --query-status）。它会在本次运行开始后最多 %2% 分钟自行结束，或在某次查询读到运行已结束时结束。"},
    {"status_locked_by_another", "更新操作已被另一个更新进程锁定。"},
    {"status_not_locked", "Velmo 安装程序未运行。"},
    // Disk space report.
    {"diskspace_page_required_in_dirs", "目录中需要以下容量的磁盘空间："},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"diskspace_page_total_required", "总容量：%.2f Mb，可用 %.2f Mb。\n"},
    {"diskspace_page_need_free", "您需要释放 %.2f Mb。\n"},
    // Dependency report.
    {"deps_report_head", "以下情况可能导致安装失败："},
    {"err_pkg_clash", "程序包“%s”和“%s”不能同时安装"},
    {"err_pkg_depconfl", "因为“%s”与“%s”冲突。"},
    {"err_pkg_downgrade",
     "无法将程序包 '%s' 降级到版本 %s：\n"
     "  当前已安装版本 %s。"},
    {"err_pkg_fileconfl", "因为与文件 \"%s\" 冲突"},
    {"err_dep_from_pkg_unresolved",
     "%s：未找到适合\n"
     "\"%s\" 依赖项的解决方案。\n"},
    {"pkg_select_reason", "由于以下依赖项，选择了程序包 \"%s\"："},
    {"pkg_select_depend", "    “%s”，来自“%s”"},
    {"deps_long_report",
     "还遇到了其他问题。有关详细信息，\n"
     "请参考日志文件: %s.\n"},
    // Closing paragraphs of an error report.
    {"error_sys_stable", "并非所有程序包都已安装。"},
    {"error_sys_unsure",
     "警告！并非所有程序包都已安装。\n"
     "请检查您的系统服务是否可以运行。"},
    {"error_sys_broken", "注意！您的软件可能无法运行。"},
    {"error_rep_again", "请稍后再次尝试安装程序包。"},
    {"error_supp_none", "请解决此问题，然后再次尝试安装程序包。"},
    {"error_supp_maybe",
     "请解决此问题，然后再次尝试安装程序包。如果您无法自行解决此问题，请联系产品技术支持获得帮助。"},
    {"error_supp_need", "请联系产品技术支持。"},
};
}  // namespace

// This is the file's one externally visible symbol; the table has internal linkage, so another
// source file can define its own array called table without a clash at link time. The call passes
// no count and the table ends without a sentinel entry, so the length has to come from the array's
// type: entries can be added or removed above without touching this line, but turning the table
// into a pointer would lose that length. Results go into the caller's catalog through the
// reference, and nothing here clears it first or reports a status.
void fill_catalog_zh_CN_general(catalog_t& catalog) { fill_from_table(catalog, table); }
