// Japanese general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/CatalogTables.h"

namespace {
// Assigned in this order; a later entry of a key overwrites an earlier one.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo インストーラ"},
    // Help blocks of the option interface: options at 4 blanks, descriptions from column 26; the filling
    // is all ASCII, so the columns hold on screen as well.
    {"usage_header",
     "使用方法：installer [OPTIONS]\n"
     "\n"
     "Velmo インストーラをインタラクティブウィザードとして起動するには、オプションなしでインストーラを実行します。\n"
     "\n"},
    {"usage_download",
     " ダウンロードオプション：\n"
     "    --source <URL または絶対パス>\n"
     "                         インストールソースです。ミラーの URL、または最上位の\n"
     "                         products.inf3 ファイルを含むディレクトリへの絶対パスを指定します。\n"
     "                         サンプル値：\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       ダウンロードしたファイルを保存するディレクトリです。\n"
     "                         サンプル値：\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         失敗したダウンロードの最大再試行回数です。\n"
     "\n"},
    {"usage_proxy",
     " プロキシサーバのオプション：\n"
     "    --proxy-host <host>  HTTP(S) プロキシサーバのドメイン名または IP アドレスです。\n"
     "\n"
     "    --proxy-port <port>  プロキシサーバのポート番号です。\n"
     "\n"
     "    --proxy-user <user>  プロキシサーバでの認証に使用するユーザ名です。\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         プロキシサーバでの認証に使用するパスワードです。\n"
     "\n"},
    {"usage_selectors",
     " 製品とそのバージョンを選択するためのオプション：\n"
     "    --select-product-id <製品 id>\n"
     "                         ID で製品を選択します。これに続く以下のオプションは\n"
     "                         この製品に適用されます：--select-release-id、\n"
     "                         --installation-type、--install-component、\n"
     "                         --remove-component、--upgrade-installed-components。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         ID で製品のリリースを選択します。リリースの ID を確認するには\n"
     "                         --show-releases を使用します。\n"
     "\n"
     "    --select-release-latest\n"
     "                         製品の入手可能な最新リリースを選択します。\n"
     "\n"
     "    --select-release-current\n"
     "                         製品のインストール済みリリースを選択します。\n"
     "\n"
     "    --tier <tiers>       指定した階層（カンマ区切り）のリリースのみを対象にします。\n"
     "                         例：\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       すべての階層のリリースを対象にします。このオプションと\n"
     "                         --tier を指定しない場合は、stable,release,current 階層の\n"
     "                         リリースのみが対象になります。\n"
     "\n"},
    {"usage_install",
     " 製品とコンポーネントのインストールオプション：\n"
     "    --installation-type <type name>\n"
     "                         選択した製品を、指定したインストールタイプ（定義済みの\n"
     "                         コンポーネントセット）でインストールします。リリースの\n"
     "                         インストールタイプを確認するには --show-installation-types\n"
     "                         を使用します。\n"
     "                         例（Velmo 12.5.30 の Typical セットを\n"
     "                         インストールする）：\n"
     "                         1) Velmo 12.5.30 の Typical セットをインストールする：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) 最新の Velmo リリースの Full セットをインストールする：\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <コンポーネント id>\n"
     "                         選択した製品の指定したコンポーネントをインストールします。\n"
     "                         複数のコンポーネントをインストールするには、このオプションを\n"
     "                         繰り返し指定します。\n"
     "                         例：\n"
     "                         1) Velmo 12.5.30 をインストールする（例は一部省略）：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) インストール済みの Velmo リリースに Java サポートを追加する：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         選択した製品のコンポーネントの設定を指定します。使用可能な\n"
     "                         設定を確認するには、--show-components と --show-options を\n"
     "                         併用します。\n"
     "\n"},
    {"usage_remove",
     " 製品とコンポーネントの削除オプション：\n"
     "    --remove-component <コンポーネント id>\n"
     "                         選択した製品の指定したコンポーネントを削除します。\n"
     "                         複数のコンポーネントを削除するには、このオプションを繰り返し指定します。\n"
     "                         例：\n"
     "                         1) Horde ウェブメールコンポーネントを削除する：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Java サポートと qmail メールサーバを削除する：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  選択した製品をすべてのコンポーネントとともに削除します。\n"
     "                         例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " 製品の更新およびアップグレードのためのオプション：\n"
     "    --upgrade-installed-components\n"
     "                         選択した製品のインストール済みコンポーネントを、選択した\n"
     "                         リリースに更新またはアップグレードします。\n"
     "                         例：\n"
     "                         1) インストール済みの Velmo の最新アップデートをインストールする：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Velmo を入手可能な最新リリースにアップグレードする：\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    選択したリリースの最新パッチを、既にインストールされている\n"
     "                         場合でも再インストールします。\n"
     "                         例：\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " 警告を抑制するためのオプション：\n"
     "    --no-space-check     空きディスク容量が十分かどうかをチェックしません。\n"
     "\n"
     "    --skip-components-check\n"
     "                         インストール前に環境と製品の状態をチェックするスクリプトを\n"
     "                         実行しません。\n"
     "\n"},
    {"usage_list",
     " インストールソースで入手可能なエンティティを一覧表示するためのオプション：\n"
     "    --show-releases      このサーバにインストールまたはアップグレードできる製品の\n"
     "                         最新リリースを表示します。\n"
     "\n"
     "    --show-all-releases  インストールソースで入手可能なすべての製品とそのリリースを\n"
     "                         表示します。\n"
     "\n"
     "    --show-os-list       選択したリリースがサポートする OS を表示します。\n"
     "\n"
     "    --show-installation-types\n"
     "                         選択したリリースのインストールタイプを表示します。\n"
     "\n"
     "    --show-components    選択したリリースのコンポーネントとそのインストールステータスを\n"
     "                         表示します。コンポーネントの ID は --install-component および\n"
     "                         --remove-component で使用します。\n"
     "\n"
     "    --show-options       各コンポーネントの設定も表示します。--show-components と\n"
     "                         併用します。\n"
     "\n"
     "    --show-packages      インストール、更新、削除されるパッケージを、それぞれ [I]、[U]、\n"
     "                         [R] のマーク付きで表示します。何も変更しません。\n"
     "\n"},
    {"usage_automation",
     " 他のソフトウェアとの連携およびアップデートの自動化のためのオプション：\n"
     "    --enable-xml-output - 結果とステータスを XML ドキュメントとして出力します。\n"
     "\n"
     "    --query-status - 別の Velmo インストーラプロセスが実行中かどうか、およびどの段階に\n"
     "                         達しているかを表示します。\n"
     "\n"
     "    --check-updates - インストール済み製品のアップデートが入手可能かどうかをチェックします。\n"
     "                         例：\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          --enable-xml-output 付きでインストールを実行する場合に、\n"
     "                         バックグラウンドで処理を続行しません。\n"
     "\n"},
    {"usage_web",
     " ウェブインターフェースのオプション：\n"
     "    --web-interface      Velmo インストーラのウェブインターフェースを起動します。ブラウザで\n"
     "                         開くアドレスは起動時に表示されます。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         ウェブインターフェースで、指定した PEM ファイルの証明書と\n"
     "                         秘密鍵を使用します。\n"
     "\n"
     "    --without-ssl        ウェブインターフェースを HTTPS ではなくプレーンな HTTP で\n"
     "                         提供します。\n"
     "\n"},
    {"usage_override",
     " 検出された OS 環境をオーバーライドするためのオプション：\n"
     "    --override-os-name <arg>\n"
     "                         検出された OS 名の代わりに、指定した OS 名を使用します。\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         検出された OS ベンダーの代わりに、指定した OS ベンダーを\n"
     "                         使用します。\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         検出された OS バージョンの代わりに、指定した OS バージョンを\n"
     "                         使用します。\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         検出されたアーキテクチャの代わりに、指定したアーキテクチャを\n"
     "                         使用します。\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         検出された環境の代わりに、指定した環境を使用します。\n"
     "                         使用可能な値：'dedicated', 'kx'。\n"
     "\n"},
    {"usage_console",
     " インタラクティブコンソール・ユーザインターフェースのオプション：\n"
     "    --no-clear           ウィザードページを移動する際に画面をクリアしません。\n"
     "\n"},
    {"usage_feedback",
     " フィードバック制御のオプション：\n"
     "    --enable-feedback    Velmo 製品の品質向上のために、インストールおよびアップグレードの\n"
     "                         問題に関する情報を送信します。\n"
     "\n"
     "    --disable-feedback   インストールおよびアップグレードの問題に関する情報を送信しません。\n"
     "\n"},
    {"usage_logging",
     " ログ制御のオプション：\n"
     "    --notify-email <email>\n"
     "                         Velmo インストーラの終了時に、指定したメールアドレスへ\n"
     "                         レポートを送信します。\n"
     "\n"
     "    --truncate-log       Velmo インストーラの起動ごとにログファイルをクリアします。\n"
     "\n"
     "    --separate-log       Velmo インストーラの起動ごとに新しいログファイルに書き込みます。\n"
     "\n"
     "    --debug              詳細なデバッグ情報をログファイルに書き込みます。\n"
     "\n"},
    {"usage_help",
     " Velmo インストーラに関する情報を参照するためのオプション：\n"
     "    --version            Velmo インストーラのバージョンを表示します。\n"
     "\n"
     "    --usage、\n"
     "    --help、\n"
     "    --help-options - このヘルプページを表示します。\n"
     "\n"},
    {"usage_obsolete",
     " 廃止されたオプション：\n"
     "    --disable-velmo-sys-updates\n"
     "                         Velmo が提供する OS パッケージのアップデートを使用しません。\n"
     "\n"
     "    --install-everything\n"
     "                         選択した製品のすべてのコンポーネントをインストールします。製品に\n"
     "                         'Full' インストールタイプがある場合は、代わりに\n"
     "                         '--installation-type Full' を使用することをお勧めします。\n"
     "\n"
     "    --mirror-os <id>     ミラーをセットアップするために、指定した OS 用の選択した\n"
     "                         リリースのビルドをダウンロードします。代わりに Velmo Mirror\n"
     "                         Setup Tool を使用することをお勧めします：\n"
     "                         https://kb.quorvatel.com/115000452 。\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         パッケージソースを追加します。ソースタイプ：repodata、\n"
     "                         directory。優先度の高いソースが優先されます。パスワードは\n"
     "                         指定した環境変数から読み取られます。\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         追加パッケージソースのタイプを表示します。\n"
     "\n"
     "    --show-additional-sources\n"
     "                         構成済みの追加パッケージソースを表示します。\n"
     "\n"
     "    --disable-major-updates\n"
     "                         バッチモードでメジャーアップデートをインストールしません。\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         新しいシステムカーネルのインストールを許可します。\n"
     "\n"
     "    --install-system-only\n"
     "                         製品に必要なシステムパッケージのみをインストールします。\n"
     "\n"},
    {"usage_end",
     "コマンドベースのインターフェースについては、'installer help' を参照してください。\n"
     "このコマンドが失敗した場合は、最新バージョンの Velmo インストーラを以下からダウンロードしてください：\n"
     "https://www.quorvatel.com/velmo/installer/ 。\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
    {"usage_commands",
     "使用方法：installer COMMAND [OPTIONS]\n"
     "\n"
     "Velmo をインストール、更新、またはアップグレードします。\n"
     "コマンドを指定しない場合、Velmo インストーラはインタラクティブモードで起動します。\n"
     "\n"
     "コマンド：\n"
     "    list      入手可能な製品、リリース、コンポーネント、またはプリセットを表示する\n"
     "    list-all  すべての製品とリリースを表示する\n"
     "    install   製品をインストールする\n"
     "    update    インストール済みの製品を更新する\n"
     "    add       インストール済みの製品にコンポーネントを追加する\n"
     "    remove    インストール済みの製品からコンポーネントを削除する\n"
     "    upgrade   インストール済みの製品をアップグレードする\n"
     "    version   Velmo インストーラのバージョン情報を表示する\n"
     "    help      指定したコマンドのヘルプ、またはすべてのコマンドの一覧を表示する\n"
     "\n"
     "特定のコマンドの詳細については、'installer help COMMAND' を参照してください。\n"
     "拡張されたオプションベースのインターフェースについては、'installer --help-options' を参照してください。\n"},
    {"usage_cmd_prefix", "使用方法：installer "},
    {"usage_cmd_version", "Velmo インストーラのバージョン情報を表示します。"},
    {"usage_cmd_help", "指定したコマンドのヘルプ、またはすべてのコマンドの一覧を表示します。"},
    {"usage_cmd_list_all", "インストールソースから入手可能なすべての製品とリリースを一覧表示します。"},
    {"usage_cmd_list",
     "現在の OS で入手可能なエンティティ（製品、リリース、コンポーネント、プリセット）を一覧表示します。"},
    {"usage_cmd_list_tail",
     "例：\n"
     "  入手可能な製品を一覧表示する：\n"
     "    list\n"
     "  デフォルトの階層で入手可能な最新の Velmo リリースを一覧表示する：\n"
     "    list %1%\n"
     "  入手可能なすべての Velmo リリースを一覧表示する：\n"
     "    list %1% all\n"
     "  入手可能な最新の Velmo プレビューリリース（「テスト」階層）を一覧表示する：\n"
     "    list %1% testing\n"
     "  Velmo %2% のコンポーネントを一覧表示する（製品 ID とバージョンで選択）：\n"
     "    list %1% %2%\n"
     "  Velmo %2% のインストールプリセットを一覧表示する（リリース ID で選択）：\n"
     "    list %3% --presets\n"},
    {"usage_cmd_install", "指定したコンポーネントセットを使用して製品をインストールします。"},
    {"usage_cmd_install_tail",
     "例：\n"
     "  一般提供されている最新の Velmo リリースのコンポーネントの推奨セットを\n"
     "  インストールする：\n"
     "    install\n"
     "  入手可能な最新の Velmo プレビューリリースをインストールする：\n"
     "    install testing\n"
     "  Velmo %2% をインストールする（バージョンで選択）：\n"
     "    install %1% %2%\n"
     "  Java サポートと Horde ウェブメールを除く Velmo コンポーネントのフルセットをインストールする\n"
     "  （リリースは ID で選択）：\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "インストール済みの製品をアップグレードします。"},
    {"usage_cmd_upgrade_tail",
     "例：\n"
     "  Velmo %2% にアップグレードする（製品 ID とバージョンで選択）：\n"
     "    upgrade %1% %2%\n"
     "  Velmo %2% にアップグレードする（リリース ID で選択）：\n"
     "    upgrade %3%\n"
     "  入手可能な最新の「安定」Velmo リリースにアップグレードする：\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_update", "インストール済みの製品を更新し、最新のパッチバージョンを適用します。"},
    {"usage_cmd_update_tail",
     "例：\n"
     "  すべてのインストール済み製品の入手可能な最新アップデートをインストールする：\n"
     "    update\n"
     "  Velmo のインストールを更新し、最新のパッチバージョンを適用する：\n"
     "    update %1%\n"
     "  Velmo を更新し、最新のパッチバージョンを再インストールする：\n"
     "    update %1% --repatch\n"
     "  Velmo のアップデートのみをインストールし、可能であれば Velmo が管理する他のサービスを更新しない\n"
     "  （'%1%' 製品にのみ適用可能）：\n"
     "    update --panel-only\n"},
    {"usage_cmd_add", "インストール済みの製品にコンポーネントを追加します。"},
    {"usage_cmd_remove", "インストール済みの製品からコンポーネントを削除します。"},
    {"usage_cmd_add_remove_tail",
     "インストールされている製品が 1 つだけの場合を除き、PRODUCT を指定する必要があります。\n"},
    {"usage_selector",
     "各 SELECTOR は以下のいずれかです。\n"
     "  製品 ID       例： '%1%'\n"
     "  リリース階層     例： 'stable' または 'all'（階層フィルタなし）\n"
     "  リリースバージョン  例： '%2%'\n"
     "  リリース ID       例： '%3%'\n"
     "\n"
     "有効なセレクタを確認するには 'list' コマンドを使用します。\n"},
    {"usage_components",
     "COMPONENTS を受け付けるオプションには複数の値を指定できます。\n"
     "以下はすべて有効な使用例です。\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT は製品 ID セレクタです（例： '%1%'）。\n"
     "有効な製品 ID を確認するには 'list' コマンドを使用します。\n"},
    {"usage_verbose",
     "使用可能なオプションの一覧をすべて表示するには、コマンドラインに '--verbose' または '-v' を追加します。"},
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "コマンドオプション"},
    {"usage_hdr_general_opts", "一般オプション"},
    {"usage_hdr_download_opts", "ダウンロードオプション"},
    {"usage_hdr_proxy_opts", "プロキシオプション"},
    {"usage_hdr_patch_opts", "パッチオプション"},
    {"usage_hdr_skip_opts", "動作の一部を無効にするオプション"},
    {"usage_hdr_env_opts", "検出された OS 環境をオーバーライドするオプション"},
    // Option descriptions in command help.
    {"usage_opt_source",
     "インストールソース：ミラーの URL、または最上位の products.inf3 ファイルを含むディレクトリへの絶対パス"},
    {"usage_opt_target", "ダウンロードした一時ファイルを保存するディレクトリ"},
    {"usage_opt_tries", "ダウンロード操作の最大再試行回数"},
    {"usage_opt_ext", "Velmo 拡張カタログのエンドポイントの URL"},
    {"usage_opt_proxy_host", "HTTP(S) プロキシサーバのドメイン名または IP アドレス"},
    {"usage_opt_proxy_port", "プロキシサーバのポート番号"},
    {"usage_opt_proxy_user", "プロキシサーバのユーザ名"},
    {"usage_opt_proxy_pass", "プロキシサーバのユーザパスワード"},
    {"usage_opt_repatch", "最新のパッチバージョンを強制的に再適用します"},
    {"usage_opt_skip_patch", "パッチを適用しません"},
    {"usage_opt_skip_examine", "環境と製品の状態の検証スクリプトを実行しません"},
    {"usage_opt_skip_gpg", "パッケージの GPG 署名を検証しません"},
    {"usage_opt_skip_cleanup", "終了時にパッケージリポジトリをクリーンアップしません"},
    {"usage_opt_no_self_upgrade", "Velmo インストーラの自己アップグレードおよび自己ダウングレードを許可しません"},
    {"usage_opt_help", "このヘルプメッセージを表示します"},
    {"usage_opt_xml",
     "XML 形式で出力します。このモードでは終了コードは常にゼロになり、すべてのエラーは XML の一部として報告されます"},
    {"usage_opt_debug", "ログファイルの詳細度を最大にします"},
    {"usage_opt_truncate_log", "Velmo インストーラの起動ごとにログファイルをクリアします"},
    {"usage_opt_separate_log", "Velmo インストーラの起動ごとに新しいログファイルを使用します"},
    {"usage_opt_email", "Velmo インストーラの終了後にレポートを送信するメールアドレス"},
    {"usage_opt_verbose", "ヘルプメッセージをより詳細にします"},
    {"usage_opt_completion", "コマンドのヘルプメッセージの代わりに、機械可読なオプション一覧を出力します"},
    {"usage_opt_override_os_name", "検出された OS 名をオーバーライドします"},
    {"usage_opt_override_os_vendor", "検出された OS ベンダーをオーバーライドします"},
    {"usage_opt_override_os_version", "検出された OS バージョンをオーバーライドします"},
    {"usage_opt_override_os_arch", "検出された OS アーキテクチャをオーバーライドします"},
    {"usage_opt_override_env", "検出された環境をオーバーライドします（使用可能な値：'dedicated', 'kx'）"},
    {"usage_opt_list_presets", "使用可能なインストールプリセット名を表示します"},
    {"usage_opt_list_components", "使用可能なコンポーネントとそのインストールステータスを表示します"},
    {"usage_opt_list_options", "各コンポーネントの使用可能なインストール設定を表示します"},
    {"usage_opt_dry_run",
     "実際には操作を実行しません。代わりに、インストール、更新、削除されるパッケージを、それぞれ [I]、[U]、[R] "
     "のマーク付きで表示します"},
    {"usage_opt_install_preset",
     "定義済みのコンポーネントセットをインストールします。使用可能なプリセットを確認するには、'list' コマンドを "
     "'--presets' オプション付きで使用します"},
    {"usage_opt_install_with", "選択したプリセットにコンポーネントを追加します"},
    {"usage_opt_install_without", "選択したプリセットからコンポーネントを除外します"},
    {"usage_opt_install_components", "指定したコンポーネントをインストールします"},
    {"usage_opt_install_options",
     "製品コンポーネントの設定を変更します。使用可能な設定を確認するには、'list' コマンドを '--options' "
     "オプション付きで使用します"},
    {"usage_opt_update_panel_only", "Velmo パッケージのみを更新し、可能であればサードパーティのサービスを更新しません"},
    {"usage_opt_addremove_components", "指定したコンポーネントを追加または削除します"},
    // Download and patching progress; this locale never rewrites a console line in place.
    {"download_file", "ファイルをダウンロード中 "},
    {"download_total_progress", "（%s / %s）"},
    {"download_retry_progress", " （再試行 %s / %s）"},
    {"download_completed", "完了しました。"},
    {"download_done", "終了しました。"},
    {"download_retry", "%s。%s 秒後に再試行します..."},
    {"download_all_done", "すべてのファイルがダウンロードされました。"},
    {"mu_patching_file", "ファイルにパッチを適用中 "},
    {"mu_executing", "実行中     "},
    {"mu_total_progress", "（%s / %s）"},
    {"mu_all_done", "すべてのパッチが適用されました。"},
    // Progress stages.
    {"progress_stage_init", "Velmo インストーラが起動しました"},
    {"progress_stage_prep", "システムを準備しています"},
    {"progress_stage_resolv", "パッケージを解決しています"},
    {"progress_stage_download", "パッケージをダウンロード中"},
    // Steps of the installation process.
    {"process_update_yum", "Yum ユーティリティを更新しようとしています..."},
    {"process_clean_space", "一時ファイルをクリーンアップしています..."},
    {"process_install_patches", "パッチをインストールしています..."},
    {"process_patches_installed", "パッチが正常にインストールされました。"},
    {"process_done", "完了しました。"},
    {"process_failed", "失敗しました。"},
    {"process_collecting_error_details", "エラーの詳細をログファイルに収集しています..."},
    {"dpkg_register_new_arch", "%s アーキテクチャのサポートを登録しています"},
    {"process_apt_get_update", "Debian APT パッケージインデックスファイルを同期しています..."},
    {"process_configure_zypper_sources", "zypper パッケージソースを構成しています..."},
    {"process_restore_zypper_sources", "zypper パッケージソースを復元しています..."},
    // Questions, examination and checks.
    {"question_continue", "続行しますか?"},
    {"examine_presetup", "更新前のコンポーネントのチェック"},
    {"examine_postsetup", "更新後のコンポーネントのチェック"},
    {"examine_perform", "コンポーネントチェッカを起動しています..."},
    {"examine_unpassed", "コンポーネントの検証で重要な問題が少なくとも 1 つ検出されました："},
    {"examine_skip_yesno",
     "検出された問題を解決せずにインストールまたはアップグレードを続けると、データが破損する可能性があります。\n"},
    {"check_system_packages", "インストール済みパッケージを確認しています... "},
    {"read_system_packages", "インストール済みパッケージに関する情報を取得しています... "},
    // Line separators rather than line breaks inside a sentence; no closing break, so the question follows
    // on the next line with no empty line between.
    {"hostname_check_failed",
     "NAT（ネットワークアドレス変換）を使用していない場合、ホスト名がサーバの正しい IP "
     "アドレスに解決できなければなりません。\n"
     "\n"
     "Velmo インストーラを終了し、ホスト名の解決に関する問題を修正して\u2028インストールをやり直してください。\n"
     "ホスト名のチェックをスキップしてインストールを続けることもできますが、\u2028インストールの成功は保証されません"
     "。"},
    // Status texts.
    {"status_not_locked", "Velmo インストーラは実行されていません。"},
    {"status_locked_by_another", "アップデート処理は別のアップデートプロセスによってロックされています。"},
    {"status_daemon_launched", "Velmo インストーラデーモンが起動しました。"},
    {"status_server_left_running", "ステータスサーバー (プロセス %1%) は、ポート 10108 で進捗の問い合わせに応答するために残ります (installer --query-status)。この実行の開始から最大 %2% 分後、または問い合わせによって実行の終了が読み取られた時点で、自動的に終了します。"},
    {"status_busy", "Velmo インストーラは別インスタンスで既に実行されています。"},
    {"status_daemon_launch_error", "ウェブサーバを起動できません。Velmo インストーラのログで原因を確認してください。"},
    // Error report.
    {"error_sys_stable", "一部のパッケージがインストールされませんでした。"},
    {"error_sys_unsure",
     "警告：一部のパッケージがインストールされませんでした。\n"
     "システムサービスが動作可能かどうかを確認してください。"},
    {"error_sys_broken", "注意！ソフトウェアが動作しなくなっている可能性があります。"},
    {"error_rep_none", ""},
    {"error_rep_again", "後でもう一度パッケージのインストールを試してください。"},
    {"error_supp_none", "問題を解決してからもう一度パッケージのインストールを試してください。"},
    {"error_supp_maybe",
     "問題を解決してからもう一度パッケージのインストールを試してください。\n"
     "この問題をご自分で解決できない場合、製品のテクニカルサポートまでご相談ください。"},
    {"error_supp_need", "製品のテクニカルサポートにお問い合わせください。"},
    {"error_supp_contacts",
     "以下の方法でテクニカルサポートにお問い合わせいただけます。\n"
     "\n"},
    {"error_supp_contacts_form",
     "- 以下のオンラインフォームからリクエストを送信します\n"
     "%s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- メールメッセージを %s へ送信\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- 呼び出し\n"
     "%s\n"
     "\n"},
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "現在の設定："},
    {"wizard_no_item_num", "この番号のアイテムはリストにありません。"},
    {"wizard_no_such_file", "指定されたファイルは存在しません。"},
    {"yesno_retry", "「はい」の場合は Y、「いいえ」の場合は N を入力してください。"},
    {"message_press_enter", "（ENTER キーを押して続行）"},
    {"message_enter_url", "URL を入力してください。"},
    {"releases_reporter_no_updates",
     "アップデートはありません。インストール済みのコンポーネントはすべて最新バージョンです。"},
    {"releases_reporter_list_empty", "適切な製品バージョンがありません。"},
    {"components_allready_installed",
     "既に最新バージョンをお持ちです。選択されたコンポーネントはすべてインストールされています。"
     "インストールは続行されません。"},
    {"kernel_in_install_list", "新しいカーネルのインストールが必要です。\n"},
    {"kernel_update_question",
     "新しいシステムカーネルをインストールしますか？\n"
     "新しいカーネルのインストール後、システムを再起動する必要があります。"},
    {"system_native_pkg_managers_disabled",
     "システムのネイティブパッケージマネージャ（yum、zypper など）は、\n"
     "インストール中の製品ではサポートされていません。\n"},
    // Wizard legend and prompts; the action letters stay ASCII.
    {"wizard_legend_header", "実行可能なアクション："},
    {"wizard_legend_f_forward", "(F) 続行"},
    {"wizard_legend_b_back", "(B) 戻る"},
    {"wizard_legend_q_quit", "(Q) インストールのキャンセル"},
    {"wizard_legend_s_advanced_settings", "(S) 高度な設定を表示"},
    {"wizard_legend_a_select_all", "(A) すべて選択"},
    {"wizard_legend_d_deselect_all", "(D) すべて選択解除"},
    {"wizard_legend_f_forward_specify_params", "(F) 続行して全コンポーネントにパラメータを指定"},
    {"wizard_legend_f_forward_skip_params", "(F) 続行してパラメータ指定をスキップ"},
    {"wizard_legend_u_specify_undefined_params", "(U) 続行して未定義パラメータのみを指定"},
    {"wizard_legend_r_redefine_params_all", "(R) 全コンポーネントにパラメータを再定義"},
    {"wizard_legend_r_redefine_params_one", "(R) 入力したばかりの値を再定義"},
    {"wizard_legend_s_show_packages", "(S) パッケージを一覧表示"},
    {"wizard_prompt_action", "アクションを選択します"},
    {"wizard_prompt_action_retry", "上の凡例からいずれかの文字を入力します"},
    {"wizard_prompt_action_or_number", "アクションまたは番号を選択します"},
    {"wizard_prompt_action_or_number_retry", "上の凡例から、アクションの数字/文字を入力します"},
    {"wizard_prompt_number", "数字を選択します"},
    {"wizard_prompt_number_retry", "アイテムを選択するには、上のリストから数字を入力します"},
    // Pages of the text wizard.
    {"hello_page_hdr",
     "Velmo インストールおよびアップグレードウィザードが、インストールまたは\n"
     "アップグレードの手順をご案内します。"},
    {"hello_page_body",
     "------ 重要 ------\n"
     "\n"
     "* 製品の新規インストールはクリーンサーバでのみ行う必要があります。\n"
     "\n"
     "* Velmo をアップグレードする前に、データをバックアップしてください。\n"
     "\n"
     "* このウィザードを使用することによって、https://www.quorvatel.com/legal/velmo/ および\n"
     " Velmo エンドユーザライセンス契約に記述された諸条件に同意するものとみなされます。\n"},
    {"source_product_source", " 製品のインストール元："},
    {"source_target_dir", " ダウンロードしたファイルの保存場所："},
    {"source_from_velmo", "Velmo 公式アップデートサーバ"},
    {"source_from_network", "他のネットワークサイト"},
    {"source_from_local", "ローカルメディア"},
    {"proxy_no_proxy", " プロキシを使用しない"},
    {"proxy_proxy_host", " プロキシを (ホスト:ポート) で使用 "},
    {"proxy_no_auth", " プロキシ認証を使用しない"},
    {"proxy_auth", " プロキシでの認証に使用するユーザ "},
    {"settings_download_retries", " ダウンロード中の最大試行回数："},
    {"settings_page_hdr", "高度な設定"},
    // Each table cell is followed by the blanks of the English cell, so the bars do not line up.
    {"settings_page_body",
     "これらの設定（製品ディストリビューションパッケージの場所、ダウンロードされたファイルの保存場所、\n"
     "プロキシ設定、ダウンロード設定）は、コマンドライン引数に指定することも、\n"
     "構成ファイルに指定することもできます。\n"
     "\n"
     " コマンドライン               | 構成ファイル         | 概要\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL またはパス>     | SOURCE = <URL またはパス>     | インストールソース\n"
     " --target <dir>             | TARGET = <dir>             | ダウンロードディレクトリ\n"
     " --proxy-host <ホスト>        | PROXY_HOST = <ホスト>        | プロキシドメインまたは IP\n"
     " --proxy-port <ポート>        | PROXY_PORT = <ポート>        | プロキシポート番号\n"
     " --proxy-user <ユーザ>        | PROXY_USER = <ユーザ>        | プロキシユーザ\n"
     " --proxy-password <パス>    | PROXY_PASSWORD = <パス>    | プロキシユーザのパスワード\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | ダウンロードの最大試行回数\n"
     "\n"
     "これらの設定を変更するには、インストーラを終了して、新しい設定で\n"
     "起動する必要があります。コマンドラインオプションの詳細については、\n"
     "'--help-options' オプション付きでインストーラを実行します。\n"},
    {"settings_page_cfg", "インストーラの構成ファイルの場所："},
    {"question_show_settings",
     "インストールソース、接続、またはインストーラの設定に問題がある可能性があります。\n"
     "回復不能なエラーのため、インストーラを終了します。\n"
     "現在のインストーラの設定とその変更方法を表示しますか？"},
    {"releases_page_hdr", "インストールする製品とそのバージョンの選択"},
    {"releases_page_body", "以下の製品バージョンが入手可能です："},
    {"releases_no_avail",
     "お使いの OS \"%s\" はサポートされないため、インストールは続行されません。\n"
     "\n"
     "サポートされる OS をすべて確認するには、Velmo リリースノートを参照してください。\n"},
    {"releases_no_selected", "製品バージョンが選択されていません。"},
    {"releases_upgrade_request1", "ご使用の製品バージョンは "},
    {"releases_upgrade_request2",
     " です。\n"
     "アップグレードしますか？"},
    {"insttypes_page_hdr", "インストールタイプの選択"},
    {"insttypes_page_hdr1", "%s のインストールタイプの選択"},
    {"insttypes_page_body", "製品のインストールタイプ："},
    {"freebsd_configurator_remove_packages", "ポートをインストールするため、以下のパッケージが削除されます："},
    {"components_page_hdr", "主要コンポーネント一覧"},
    {"components_page_hdr1", " のメインコンポーネント一覧"},
    {"components_page_body1", "製品のコンポーネントを表示："},
    {"components_page_body2", "インストールする %s のコンポーネントを選択してください："},
    {"components_page_body3", "インストールするコンポーネントを選択してください："},
    {"components_page_num_selected", "%s 件（%s 件中）のコンポーネントが選択されています"},
    {"components_page_bottom_toggle_components", "各コンポーネントを切り替えるには、数字を入力してください。"},
    {"components_page_bottom_toggle_groups",
     "各コンポーネントを切り替えるか、グループ（<+> マーク付き）を表示するには、数字を入力してください。"},
    {"components_toggle_also", "このコンポーネントの状態を切り替えるためには、以下も行う必要があります。"},
    {"components_install_also", "以下のコンポーネントをインストールまたはアップグレードします。"},
    {"components_remove_also", "以下のコンポーネントを削除します。"},
    {"components_unmark_also", "以下のコンポーネントを選択解除します。"},
    {"components_install_remove_them", "実行しますか？"},
    {"components_atleast_one", "続行するには、コンポーネントを少なくとも 1 つ選択する必要があります"},
    {"components_deny_implicit_remove",
     "このコンポーネントを削除するには、まず暗黙的に削除できない以下のコンポーネントを削除する必要があります。"},
    {"need_also_message", "選択したコンポーネントには、以下のコンポーネントのパッケージも必要です：\n"},
    {"need_also_remove_message", "選択した変更により、以下のコンポーネントも削除されます：\n"},
    {"options_page_hdr", "コンポーネントのパラメータ指定"},
    {"options_page_body1", " インストールを選択したコンポーネントは、特定の設定が必要です。\n"},
    {"options_page_body2", "%s コンポーネントのパラメータを指定する必要があります。"},
    {"options_page_body3", "次に、尋ねられる各パラメータを定義する必要があります。\n"},
    {"options_page_body4", "すべてのコンポーネントのパラメータが既に定義されています。\n"},
    {"options_page_body5",
     "\n"
     "コンポーネント '%s'：必要なすべてのパラメータが定義されました。\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) コンポーネント：%s\n"
     "\n"},
    {"options_select_all_IPs", "すべての IP アドレスを選択"},
    {"packages_page_hdr", "製品インストールのためのシステムの準備"},
    {"packages_page_body_install",
     " 本製品が正しく機能するためには %s パッケージが必要ですが、\n"
     "システム内に見つかりませんでした。\n"},
    {"packages_page_body_upgrade",
     "製品をインストールするためには、%s パッケージを\n"
     "アップグレードする必要があります。\n"},
    {"packages_page_body_remove", "%s パッケージはインストールされていますが、削除されます。\n"},
    {"packages_install_kernel", "警告：新しいシステムカーネルをインストールする必要があります。"},
    {"packages_no_reqpackages", "選択したコンポーネントのインストールに追加のパッケージは必要ありません。"},
    {"diskspace_page_hdr", "空きディスク容量の確認"},
    {"diskspace_page_required_in_dirs", "以下のディレクトリに次のディスク容量が必要です：\n"},
    {"diskspace_page_total_required", "合計必須領域：%.2f Mb、利用可能：%.2f Mb\n"},
    {"diskspace_page_need_free", "%.2f Mb の空き容量を確保する必要があります。\n"},
    {"diskspace_page_dir_required", "%s： %.2f Mb.\n"},
    {"install_start", "パッケージをインストールしています"},
    {"install_remove", "パッケージを削除中 "},
    {"install_install_package", "パッケージをインストール中 "},
    {"install_install_port", "ポートをインストール中 "},
    {"install_upgrade_port", "ポートをアップグレード中 "},
    {"install_ok", "変更が正常に適用されました。"},
    {"install_error", "インストール中にいくつかのエラーが発生しました。"},
    {"install_again",
     "お知らせ：Velmo インストーラによるパッケージインストール中に、新しい製品ビルドがリリースされました。"
     "これをインストールしますか？"},
    {"wizard_quit_nothing_installed", "何もインストールまたは変更されていません。インストーラのログは %s です"},
    // Installation notices and warnings.
    {"err_port_mtime", "ポートコレクションの変更時刻を取得できません。"},
    {"err_stat_file", "ファイル %s に関する情報の取得に失敗しました：%s"},
    {"err_get_free_space", "警告：空きディスク容量を確認できません： "},
    {"err_send_mail", "警告：通知メールの送信に失敗しました。mail コマンドを確認してください。"},
    {"err_rm_tmpdir", "警告：一時ディレクトリ [sp] の削除に失敗しました。"},
    {"err_read_prodsinfo", "製品情報を読み取れなかったファイル： "},
    {"checking_comps_status", "インストール済みの製品コンポーネントを検出しています。"},
    {"err_set_proxyvar", "警告：http_proxy 環境変数の設定に失敗しました。"},
    {"checking_deps", "パッケージの依存性が解決したかどうかを確認しています"},
    {"installling_pkgs", "パッケージをインストール中"},
    {"searching_need_pkgs", "インストールが必要なパッケージを確認しています。"},
    {"installing_pkglist", "以下のパッケージをインストールしています："},
    {"err_no_librpm", "エラー：librpm がないため、RPM パッケージをインストールできません。"},
    {"err_comp_version", "エラー：コンポーネントのバージョンを確認できません。"},
    {"err_apt_reference",
     "警告：Velmo インストーラの構成ファイルに、APT パッケージリポジトリ\u2028への正しくない参照が含まれています。"
     "そのため、このリポジトリはミラーリングされません。"},
    {"warn_deprecated_option", "警告：コマンドラインまたは構成ファイルのオプション '%s' は推奨されていません。"},
    // Ends with an ideographic space; the file name follows it.
    {"err_chk_md5", "ファイルの checksum の計算に失敗しました\u3000"},
    {"new_build_avail", "警告：新しい製品ビルドがサーバで入手可能です。"},
    {"read_dir_pkglist", "パッケージの一覧を読み取っているディレクトリ： "},
    {"read_dir_pkginfo", "%s ディレクトリからパッケージに関する情報を読み取っています..."},
    {"err_no_pagers", "警告：'less' ユーティリティも 'more' ユーティリティも見つかりません。"},
    // Container product.
    {"kxagent_using", "Calderine containers が検出されました。 KXAgent に接続しようとしています..."},
    {"err_kxagent_connect_rsn", "警告：KXAgent への接続に失敗しました："},
    {"err_kxagent_connect", "警告：KXAgent に接続できません。QV テンプレートは使用されません。"},
    {"kxagent_ready", "KXAgent の準備ができました。"},
    {"no_base_qv", "警告：ノード上にベース製品の QV テンプレートが見つかりませんでした。"},
    {"std_tmpl_detected", "警告：コンテナは標準テンプレートを使用しています。QV テンプレートは使用されません。"},
    {"installing_using_qv", "QV テンプレートを使用してパッケージをインストールしています..."},
    {"kxagent_succeed", "KXAgent は操作を正常に完了しました。"},
    {"err_kxagent_resp", "警告：KXAgent から予期しない応答が返されました。"},
    {"reading_node_qvlist", "ノードにインストールされている QV テンプレートの一覧を読み取っています..."},
    {"err_read_node_qvlist", "警告：ノードにインストールされている QV テンプレートの一覧を読み取れません。"},
    {"reading_vps_qvlist", "コンテナで使用されている QV テンプレートの一覧を読み取っています..."},
    {"qvlist_to_upgrade", "以下の QV テンプレートがアップグレードされます："},
    {"qvlist_to_install", "以下の QV テンプレートがインストールされます："},
    {"kxagent_new_packages", "KXAgent は以下の新しいパッケージをインストールします："},
    // Host-name check and dependency reports.
    {"ignored_hostname_chk",
     "警告：ホスト名のチェックに失敗しました。\n"
     "%s\n"
     "NAT（ネットワークアドレス変換）を使用している場合を除き、ホスト名はサーバの\n"
     "正しい IP アドレスに解決できなければなりません。\n"
     "インストーラはホスト名のチェックをスキップしてインストールを続行しますが、\n"
     "製品が正しくインストールされない可能性があります。\n"},
    {"added_comps_by_deps", "選択したコンポーネントに必要なため、以下のコンポーネントがインストールされます："},
    {"removed_comps_by_deps",
     "インストールするように選択したコンポーネントと競合するか、削除するように選択したコンポーネントを"
     "必要とするため、以下のコンポーネントが削除されます："},
    {"err_dep_from_pkg_unresolved", "%s: \"%s\" 依存性に適したソリューションが見つかりません。\n"},
    {"err_pkg_downgrade",
     "'%s' パッケージをバージョン %s にダウングレードできません。\n"
     "バージョン %s は現在インストールされています。"},
    {"err_pkg_clash", "パッケージ \"%s\" と \"%s\" を同時にインストールすることはできません"},
    {"err_pkg_fileconfl", "（ファイル \"%s\" と競合するため）"},
    {"err_pkg_depconfl", "（\"%s\" が \"%s\" と競合するため）。"},
    {"pkg_select_reason", "パッケージ \"%s\" は以下の依存性のために選択されました："},
    {"pkg_select_depend", "  \"%s\"（\"%s\" から）"},
    {"deps_report_head", "以下がインストール失敗の原因である可能性があります："},
    {"deps_long_report",
     "他の問題も発生しています。詳細はログファイルを\n"
     "参照してください： %s\n"},
    {"warn_apt_cdrom_in_source",
     "警告：APT ソースリストに CD/DVD ソースが検出されました。\n"
     "APT が CD/DVD から何かをインストールしようとすると、Velmo インストーラが応答しなくなる可能性があります。"},
    // Other messages.
    {"select_item_number", "アイテムを選択するには、その番号を入力してください： "},
    {"retype_password", "パスワードの確認： "},
    {"user_canceled", "ユーザによって中断されました"},
    {"package_tool_stop_deferred", "パッケージツールがインストール中です。完了後に停止します"},
    {"package_tool_still_running",
     "パッケージツール %1% (PID %2%) はまだ実行中です。完了後に停止します。すぐに終了するには "
     "(パッケージシステムが壊れる可能性があります): kill -- -%3%"},
    {"pkg_system_repairing", "以前の実行によりパッケージシステムが中断されたままです。修復しています: %1%"},
    {"err_pkg_system_repair_failed",
     "パッケージシステムが中断されたままで、修復できませんでした。root "
     "で次のコマンドを実行してから、インストールを再開してください:\n%1%"},
    {"pkg_system_repair_pending",
     "以前の実行によりパッケージシステムが中断されたままです。現在は何も変更しません。インストール時に最初に修復します:"
     " %1%"},
    {"pkg_system_repair_by_admin",
     "以前の実行によりパッケージシステムが中断されたままで、インストールでは修復できません。現在は何も変更しません。イ"
     "ンストールの前に root で次のコマンドを実行してください:\n%1%"},
    {"pkg_system_busy", "パッケージシステムは使用中です: プロセス %1% (%2%)"},
    {"restore_left_undone",
     "復元されていません: コマンドが %2% 秒以内に終了しなかったため停止しました "
     "(別のプロセスがパッケージデータベースを使用している可能性があります)"
     "。パッケージツールが空いたら次のコマンドを自分で実行してください:\n%1%"},
    {"not_canceled_yet", "バックグラウンドのプロセスを停止できません。タスクは実行中です。"},
    {"goto_webinterface_url",
     "\n"
     "ウェブインターフェースが開始されました。\n"
     "ブラウザで %s に進んでください。\n"
     "\n"},
    {"webinterface_exit_by_timeout", " 長時間操作がなかったため、Velmo インストーラは終了しました。"},
    {"major_updates_skipped",
     "利用可能なアップデートがインストールされませんでした。このアップデートはメジャーアップデートであり、\n"
     "現在適用されている --disable-major-updates オプションでは\n"
     "バッチモードでのインストールが禁止されています。\n"},
    {"mirroring_mode_is_deprecated",
     "ミラーリング機能は、将来の Velmo インストーラで廃止される可能性があります。\n"
     "rsync ユーティリティでミラーをセットアップする方法は、https://kb.quorvatel.com/ja/115000317 "
     "をご確認ください。"},
    {"ask_customer_feedback",
     "Velmo 製品の品質向上のために、発生した問題（インストールや\n"
     "アップグレードでの問題など）の情報送信にご協力いただけますか？"},
    {"press_enter_to_exit", "終了するには ENTER を押してください..."},
    {"confirm_uninstallation", "%s を削除しますか？"},
    {"confirm_uninstallation_title", "%s の削除"},
    {"cancel_uninstallation", "削除はユーザによってキャンセルされました。"},
    {"confirm_reinstallation_of_old_patch", "古いパッチを再インストールしますか？"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：入手可能なパッチはインストール済みのパッチより古いため、\n"
     "再インストールされません。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "'%s' を使用して、古いパッチの再インストールを強制実行できます。"},
    {"upgrade_from_not_supported_versions",
     "%s は %s 以前にのみアップグレードできます。最新バージョンにアップグレードする場合は、以下の記事を"
     "参照してください：%s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 は Velmo でサポートされなくなりました。弊社のライフサイクルポリシー"
     "（https://kb.quorvatel.com/ja/115000209）に従って、より新しいバージョンの OS を使用することを"
     "お勧めします。"},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 は Velmo でサポートされなくなりました。弊社のライフサイクルポリシー"
     "（https://kb.quorvatel.com/ja/115000209）に従って、より新しいバージョンの OS を使用することを"
     "お勧めします。移行ガイド（https://kb.quorvatel.com/ja/115000284）を参照してください。"},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 は Velmo でサポートされなくなりました。弊社のライフサイクルポリシー"
     "（https://kb.quorvatel.com/ja/115000209）に従って、より新しいバージョンの OS を使用することを"
     "お勧めします。"},
    {"download_ext_catalog_feed", "拡張カタログフィードをダウンロードしています..."},
    {"comps_option_required", "(必須)"},
    {"comps_option_limits", "制限: %s。"},
    {"comps_limit_length_range", "長さ %s～%s"},
    {"comps_limit_length_min", "長さ %s 以上"},
    {"comps_limit_length_max", "長さ %s 以下"},
    {"comps_limit_range", "%s～%s"},
    {"comps_limit_min", "%s 以上"},
    {"comps_limit_max", "%s 以下"},
    {"comps_no_options", "インストール設定のあるコンポーネントはありません。"},
};
}  // namespace

// The span covers the file's own array, which has static storage, so it stays valid for the rest
// of the program and the caller has nothing to free. Its length comes from the array type, so an
// added or removed entry needs no count changed here. Entries come out raw and in source order: a
// key listed twice would appear twice, and placeholders are still in the texts, such as %s in
// "err_pkg_clash" or %1% to %3% in "usage_cmd_upgrade_tail". The elements are const, so a caller
// can read the table through the span but not alter it.
std::span<const CatalogEntry> catalog_table_ja_general() { return table; }

// Passes the same array that the span above exposes, so both routes give the same keys and texts,
// and an edit to the table reaches both. The catalog comes in by reference and belongs to the
// caller. Texts go in as templates, with no arguments filled in at this point. Keep the
// placeholders of an entry when rewording it: plain %s marks carry no number, so their order
// matters, as in "components_page_num_selected", where the selected count comes before the total,
// while numbered marks such as %1% and %2% may change places within a sentence.
void fill_catalog_ja_general(catalog_t& catalog) { fill_from_table(catalog, table); }
