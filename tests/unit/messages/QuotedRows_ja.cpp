// Rows of the Japanese catalogs whose texts are fixed word for word.
#include "QuotedRows.h"

// Builds the Japanese table of expected strings and returns it by value, so each call gives the
// caller its own vector with the rows in source order. A row holds three literals: a catalog name
// ("general", "web" or "errors"), a message key and the full text. The function does no lookup,
// formatting or checking, and it shares no state, so it can be called at any time. The text does
// not identify a row: download_total_progress and mu_total_progress carry the same one, so rows
// have to be told apart by catalog and key.
std::vector<QuotedRow> quoted_rows_ja() {
    return {
        {"general", "Setwright", "Velmo インストーラ"},
        {"general", "kxagent_using", "Calderine containers が検出されました。 KXAgent に接続しようとしています..."},
        {"general", "err_chk_md5", "ファイルの checksum の計算に失敗しました\u3000"},
        {"general", "err_rm_tmpdir", "警告：一時ディレクトリ [sp] の削除に失敗しました。"},
        {"general", "components_allready_installed",
         "既に最新バージョンをお持ちです。選択されたコンポーネントはすべてインストールされています。インストールは続行"
         "されません。"},
        {"general", "components_deny_implicit_remove",
         "このコンポーネントを削除するには、まず暗黙的に削除できない以下のコンポーネントを削除する必要があります。"},
        {"general", "components_install_also", "以下のコンポーネントをインストールまたはアップグレードします。"},
        {"general", "components_remove_also", "以下のコンポーネントを削除します。"},
        {"general", "components_unmark_also", "以下のコンポーネントを選択解除します。"},
        {"general", "components_page_hdr1", " のメインコンポーネント一覧"},
        {"general", "err_pkg_downgrade",
         "'%s' パッケージをバージョン %s にダウングレードできません。\nバージョン %s は現在インストールされています。"},
        {"general", "error_supp_contacts_email", "- メールメッセージを %s へ送信\n\n"},
        {"general", "error_supp_contacts_form", "- 以下のオンラインフォームからリクエストを送信します\n%s\n\n"},
        {"general", "error_supp_contacts_phone", "- 呼び出し\n%s\n\n"},
        {"general", "examine_skip_yesno",
         "検出された問題を解決せずにインストールまたはアップグレードを続けると、データが破損する可能性があります。\n"},
        {"general", "goto_webinterface_url",
         "\nウェブインターフェースが開始されました。\nブラウザで %s に進んでください。\n\n"},
        {"general", "install_again",
         "お知らせ：Velmo "
         "インストーラによるパッケージインストール中に、新しい製品ビルドがリリースされました。これをインストールします"
         "か？"},
        {"general", "major_updates_skipped",
         "利用可能なアップデートがインストールされませんでした。このアップデートはメジャーアップデートであり、\n現在適"
         "用されている --disable-major-updates オプションでは\nバッチモードでのインストールが禁止されています。\n"},
        {"general", "message_enter_url", "URL を入力してください。"},
        {"general", "options_page_body2", "%s コンポーネントのパラメータを指定する必要があります。"},
        {"general", "packages_page_body_install",
         " 本製品が正しく機能するためには %s パッケージが必要ですが、\nシステム内に見つかりませんでした。\n"},
        {"general", "settings_download_retries", " ダウンロード中の最大試行回数："},
        {"general", "settings_page_cfg", "インストーラの構成ファイルの場所："},
        {"general", "source_product_source", " 製品のインストール元："},
        {"general", "source_target_dir", " ダウンロードしたファイルの保存場所："},
        {"general", "err_kxagent_connect_rsn", "警告：KXAgent への接続に失敗しました："},
        {"general", "wizard_legend_header", "実行可能なアクション："},
        {"general", "wizard_legend_a_select_all", "(A) すべて選択"},
        {"general", "wizard_legend_b_back", "(B) 戻る"},
        {"general", "wizard_legend_d_deselect_all", "(D) すべて選択解除"},
        {"general", "wizard_legend_f_forward", "(F) 続行"},
        {"general", "wizard_legend_f_forward_skip_params", "(F) 続行してパラメータ指定をスキップ"},
        {"general", "wizard_legend_f_forward_specify_params", "(F) 続行して全コンポーネントにパラメータを指定"},
        {"general", "wizard_legend_q_quit", "(Q) インストールのキャンセル"},
        {"general", "wizard_legend_r_redefine_params_all", "(R) 全コンポーネントにパラメータを再定義"},
        {"general", "wizard_legend_r_redefine_params_one", "(R) 入力したばかりの値を再定義"},
        {"general", "wizard_legend_s_advanced_settings", "(S) 高度な設定を表示"},
        {"general", "wizard_legend_s_show_packages", "(S) パッケージを一覧表示"},
        {"general", "wizard_legend_u_specify_undefined_params", "(U) 続行して未定義パラメータのみを指定"},
        {"general", "wizard_prompt_action", "アクションを選択します"},
        {"general", "wizard_prompt_action_or_number", "アクションまたは番号を選択します"},
        {"general", "wizard_prompt_action_retry", "上の凡例からいずれかの文字を入力します"},
        {"general", "wizard_prompt_action_or_number_retry", "上の凡例から、アクションの数字/文字を入力します"},
        {"general", "wizard_prompt_number", "数字を選択します"},
        {"general", "wizard_prompt_number_retry", "アイテムを選択するには、上のリストから数字を入力します"},
        {"general", "question_continue", "続行しますか?"},
        {"general", "components_install_remove_them", "実行しますか？"},
        {"general", "yesno_retry", "「はい」の場合は Y、「いいえ」の場合は N を入力してください。"},
        {"general", "message_press_enter", "（ENTER キーを押して続行）"},
        {"general", "press_enter_to_exit", "終了するには ENTER を押してください..."},
        {"general", "components_page_bottom_toggle_groups",
         "各コンポーネントを切り替えるか、グループ（<+> マーク付き）を表示するには、数字を入力してください。"},
        {"general", "retype_password", "パスワードの確認： "},
        {"general", "warning_old_patch_is_not_reinstalled_non_interactive",
         "'%s' を使用して、古いパッチの再インストールを強制実行できます。"},
        {"general", "download_file", "ファイルをダウンロード中 "},
        {"general", "download_retry_progress", " （再試行 %s / %s）"},
        {"general", "mu_executing", "実行中     "},
        {"general", "diskspace_page_dir_required", "%s： %.2f Mb.\n"},
        {"general", "diskspace_page_total_required", "合計必須領域：%.2f Mb、利用可能：%.2f Mb\n"},
        {"general", "components_page_num_selected", "%s 件（%s 件中）のコンポーネントが選択されています"},
        {"general", "options_page_body1", " インストールを選択したコンポーネントは、特定の設定が必要です。\n"},
        {"general", "options_page_body5", "\nコンポーネント '%s'：必要なすべてのパラメータが定義されました。\n"},
        {"general", "proxy_proxy_host", " プロキシを (ホスト:ポート) で使用 "},
        {"general", "proxy_auth", " プロキシでの認証に使用するユーザ "},
        {"general", "deps_long_report", "他の問題も発生しています。詳細はログファイルを\n参照してください： %s\n"},
        {"general", "ask_customer_feedback",
         "Velmo "
         "製品の品質向上のために、発生した問題（インストールや\nアップグレードでの問題など）の情報送信にご協力いただけ"
         "ますか？"},
        {"general", "error_supp_maybe",
         "問題を解決してからもう一度パッケージのインストールを試してください。\nこの問題をご自分で解決できない場合、製"
         "品のテクニカルサポートまでご相談ください。"},
        {"general", "checking_deps", "パッケージの依存性が解決したかどうかを確認しています"},
        {"general", "install_ok", "変更が正常に適用されました。"},
        {"general", "components_atleast_one", "続行するには、コンポーネントを少なくとも 1 つ選択する必要があります"},
        {"general", "status_busy", "Velmo インストーラは別インスタンスで既に実行されています。"},
        {"web", "web_ac_cancel_confirm", "コンポーネントの追加または削除が終了しませんでした。\\nキャンセルしますか？"},
        {"web", "web_uc_cancel_confirm", "コンポーネントの更新が終了していません。\\nキャンセルしますか？"},
        {"web", "web_iup_cancel_confirm", "製品インストールが終了していません。\\nキャンセルしますか？"},
        {"web", "web_install_cancel_confirm", "製品インストールは終了していません。\\nキャンセルしますか？"},
        {"web", "web_caption", "Velmo インストーラ"},
        {"web", "web_intro1", "Velmo のインストールおよび更新"},
        {"web", "web_setwright_using",
         "Velmo インストーラを使用することにより、ご利用条件に同意されたものとみなされます。"},
        {"web", "web_terms_conditions", "ご利用条件を読む"},
        {"web", "web_try_reconnect", "再接続を試す"},
        {"web", "web_warn_server_or", "または"},
        {"web", "web_check_settings", "アップデートサーバ設定の確認"},
        {"web", "web_warn_server_end", "."},
        {"web", "web_selfupgrade_autorefresh1", "このページは間もなく自動更新されます。<br>更新されない場合は、この"},
        {"web", "web_selfupgrade_autorefresh2", "リンク"},
        {"web", "web_selfupgrade_autorefresh3", "に進んでください。"},
        {"web", "web_components_group_hint_selected", "（#{selected} / #{total} 件を選択済み）"},
        {"web", "web_works_better", " は、以下があるとより動作が向上します "},
        {"web", "web_instead_of", "選択済み: "},
        {"web", "web_install_product_legend1", "コンポーネントのステータス: "},
        {"web", "web_required_preferences", " - 必須フィールド"},
        {"web", "web_local_path", ".inf3 ファイルへの絶対パス "},
        {"web", "web_mirror_url", ".inf3 ファイルのあるディレクトリの URL "},
        {"web", "web_enable_source_edit_hint",
         "Velmo インストーラの構成ファイルから SOURCE オプションを削除することにより、有効化します。"},
        {"web", "web_products_allready_installed",
         "最新の製品バージョンがインストール済みです。\nインストールは中止されます。"},
        {"web", "web_progress_inactivity",
         "注：Velmo インストーラは、非アクティブ状態が 30 分間続くと自動的に終了します。 "
         "このような場合、インストーラで作業を続けるには、インストーラを再起動する必要があります。"},
        {"web", "web_continue", "続ける"},
        {"web", "web_bestwith_outtro",
         "他の製品バージョンを選択するか、［続行］をクリックして選択した製品バージョンで続行してください。"},
        {"web", "web_mastersite_hint", "1 行に 1 つの URL またはローカルパス"},
        {"web", "web_inprogress", "処理中..."},
        {"web", "web_select_products", "インストールまたはアップグレードする製品を選択してください："},
        {"errors", "err_ext_catalog_feed_dwnld", "URL %s で拡張カタログフィードのダウンロードに失敗しました：%s"},
        {"errors", "err_pkg_dwnld", "ファイル %s のダウンロードに失敗しました。%s"},
        {"errors", "err_comprem_required", "コンポーネント %s を削除できません。 \n必須コンポーネントです。"},
        {"errors", "err_prep_group",
         "空き容量ディスクが不足しているかパッケージの依存性に問題があるため、必要なパッケージをインストールできません"
         "。"},
        {"errors", "err_cmd_upgrade_no_smth", "'upgrade' コマンドには、リリースを明示的に指定する必要があります。"},
        {"errors", "err_opt_selector_ambigous", "セレクタ '%s' はあいまいです。"},
        {"errors", "err_opt_selector_no_match",
         "セレクタ '%s' はどの製品 ID、リリース ID、リリース階層、リリースバージョンとも一致しません。"},
        {"errors", "err_opt_selector_multiple_prod_ids", "一度に複数の製品を選択することはできません：%s。"},
        {"errors", "err_opt_selector_multiple_rel_ids", "一度に複数のリリース ID を選択することはできません：%s。"},
        {"errors", "err_opt_selector_multiple_versions", "一度に複数のバージョンを選択することはできません：%s。"},
        {"errors", "err_opt_selector_rel_id_and_version",
         "リリース ID '%s' とバージョン '%s' を同時に指定することはできません。"},
        {"errors", "err_opt_selector_use_list",
         "既知のエンティティを一覧表示するには、 'list' または 'list-all' コマンドのいずれかを使用します。"},
        {"errors", "err_opt_selector_only_one", "コマンドラインでそれらをいずれか 1 つだけ指定してください。"},
        {"errors", "err_stopped_by_user", "ユーザの要求により、インストールは停止しました。"},
        {"errors", "err_self_upgrade_failed", "必要なバージョンの Velmo インストーラを入手できませんでした。"},
        {"errors", "err_rc_param", "rc ファイルに不明なパラメータがあります："},
        {"errors", "err_unkn_arg",
         "コマンドライン解析エラー：オプションの後にそれ以上引数を指定することはできません。\n最後のオプションの後に以"
         "下の引数があります：\n"},
        {"errors", "err_installation_stopped", "インストールを中止します"},
        {"errors", "err_installation_stopped_apt_error", "apg-get が以下のメッセージで失敗しました。"},
        {"errors", "err_no_space2",
         "ファイルをダウンロードできませんでした。ディスク空き容量が不足していると思われます。\n"},
        {"errors", "err_undef_wmode", "main、348 行の内部エラー: 不明なオペレーションモードです"},
        {"errors", "err_unkn_pkgsys", "main、144 行の内部エラー: 不明なパッケージシステムです"},
        {"errors", "err_unkn_pkgtype", "Installer、251 行の内部エラー: 不明なパッケージタイプです"},
        {"errors", "err_component_not_resolved", "Velmo インストーラの Component、47 行目で内部エラーが発生しました。"},
        {"errors", "err_no_cm",
         "SourceSysStd、36 行目に内部エラーがあります。ComponentManager オブジェクトが不足しています。"},
        {"errors", "err_empty_version", "バージョンが指定されていません。 Version、91 行目にエラーがあります。"},
        {"errors", "err_bad_match_arg",
         "インストーラの内部エラー: テキスト文字列の代わりに NULL 引数が指定されました (Regexp:match()、31 行)"},
        {"errors", "err_basepkg_noread", "内部エラー: Package クラスは readInfo() をサポートしません"},
        {"errors", "err_md5_pre", "ファイル %s の MD5 checksum を計算できませんでした。"},
        {"errors", "err_mk5check", "%s ファイルの MD5 checksum が構成ファイルに指定された値と一致しません。"},
        {"errors", "err_self_upgrade_no_md5sum",
         "新しい Velmo インストーラバイナリの MD5 sum をダウンロードできませんでした。"},
        {"errors", "err_bad_submatch",
         "getMatch 関数の呼び出しに失敗しました: この関数は submatch 対応の正規表現しか受け付けません"},
        {"errors", "err_pkg_readinfo", "ポート %s の説明が読み取れません。予期しない end of data アウトプットです。"},
        {"errors", "err_lock_get", "システムエラーのためファイル &lt;file name&gt; のロックに失敗しました"},
        {"errors", "err_no_command",
         "コマンドオプションが指定されていません。\nコマンドオプションを一覧表示するには、Velmo Installer "
         "ユーティリティを --help-options オプション付きで実行します。"},
        {"errors", "err_opt_parse_add",
         "このコマンドで使用可能なオプションについて詳しくは、Velmo Installer を 'help %s -v' "
         "オプション付きで実行してください。"},
        {"errors", "err_unkn_option",
         "不明なオプションが指定されました。現在お使いのオプションベースインターフェースで使用可能なオプションについて"
         "詳しくは、Velmo Installer を --help-options オプション付きで実行してください。"},
        {"errors", "err_bool_val",
         "正しくない値 '%s' がパラメータ '%s' に指定されました。\nこのパラメータで使用できる値は 'yes' または 'no' "
         "だけです。"},
        {"errors", "err_bad_src_nargs", "パラメータを 3 つまたは 5 つ指定してください。"},
        {"errors", "err_src_priority",
         "追加ソースが --add-source オプションを使用して正しく指定されていません。\n優先度は 1～999 "
         "の範囲内で指定する必要があります。"},
        {"errors", "err_rc_eqsign",
         "'%s'。\n等号（=）がありません。\nすべての行が 'parameter_name=parameter_value' "
         "という形式でなければなりません。"},
        {"errors", "err_rc_line", "'%s'\nすべての行を  'parameter_name=parameter_value' 形式にする必要があります。"},
        {"errors", "err_rc_value",
         "'%s' - パラメータ値が不足しています。\nすべての行を 'parameter_name=parameter_value' "
         "形式にする必要があります。"},
        {"errors", "err_opt_conflict", "オプション '--%s' と '--%s' を同時に指定することはできません"},
        {"errors", "err_opt_unknown_command",
         "不明なコマンド：%s\n使用可能なコマンドの一覧を取得するには、'help' コマンドを引数なしで実行します。"},
        {"errors", "err_cmd_override",
         "正しくないオプションの組み合わせが指定されました。\nオプション %s と %s "
         "を同時に使用することはできません。\n詳細はインストーラのヘルプページを参照してください（Velmo インストーラを "
         "--help-options オプション付きで実行します）。"},
        {"errors", "err_no_prod_rel_id_advice",
         "Velmo インストーラを --show-releases オプション付きで実行するか 'list' "
         "コマンドを実行し、製品とそのインストール可能な最新リリースを一覧表示します。--show-all-releases "
         "オプションまたは 'list-all' "
         "コマンドを使用すると、インストールソースからすべての製品とそのリリースの一覧が取得されます。"},
        {"errors", "err_custom_installation_in_non_interactive_mode",
         "--installation-type "
         "カスタムは非インタラクティブモードでは許可されません。カスタムインストールを実行するには、--install-"
         "component オプションを使用してください。"},
        {"errors", "err_csv_no_quote",
         "コンマ区切りリストの形式が正しくありません。\nスペースが含まれる値を指定する場合には、\n値を二重引用符で囲む"
         "必要があります。"},
        {"errors", "err_user_lost", "Ctrl + D キーを押して、セッションを終了しました"},
        {"errors", "err_not_root", "Velmo インストーラは root 権限で実行してください。"},
        {"errors", "err_lock_locked", "Velmo インストーラは既に実行中です。"},
        {"errors", "err_fileread1", "ファイル %s を開けません。%s"},
        {"errors", "err_no_release_id", "インストールソースに ID '%s' の製品 '%s' のリリースがありません。"},
        {"errors", "err_radiogroup_multiselect",
         "コンポーネント %s と %s は同じラジオグループに属しており、同時に選択することはできません。"},
        {"errors", "param_path_not_full", "指定のパスが完全ではありません。フルパスを指定してください。"},
        // Rows that share a text, or whose text holds characters given by name.
        {"general", "download_total_progress", "（%s / %s）"},
        {"general", "mu_total_progress", "（%s / %s）"},
        {"general", "releases_upgrade_request1", "ご使用の製品バージョンは "},
        {"general", "releases_upgrade_request2", " です。\nアップグレードしますか？"},
        {"general", "error_rep_none", ""},
        {"general", "err_apt_reference",
         "警告：Velmo インストーラの構成ファイルに、APT パッケージリポジトリ\u2028"
         "への正しくない参照が含まれています。そのため、このリポジトリはミラーリングされません。"},
        {"general", "err_dep_from_pkg_unresolved", "%s: \"%s\" 依存性に適したソリューションが見つかりません。\n"},
        {"general", "hostname_check_failed",
         "NAT（ネットワークアドレス変換）を使用していない場合、ホスト名がサーバの正しい IP "
         "アドレスに解決できなければなりません。\n\nVelmo "
         "インストーラを終了し、ホスト名の解決に関する問題を修正して\u2028"
         "インストールをやり直してください。\nホスト名のチェックをスキップしてインストールを続けることもできますが、"
         "\u2028"
         "インストールの成功は保証されません。"},
        {"general", "pkg_select_depend", "  \"%s\"（\"%s\" から）"},
        {"general", "releases_no_avail",
         "お使いの OS \"%s\" はサポートされないため、インストールは続行されません。\n\n"
         "サポートされる OS をすべて確認するには、Velmo リリースノートを参照してください。\n"},
        {"general", "hello_page_body",
         "------ 重要 ------\n\n* 製品の新規インストールはクリーンサーバでのみ行う必要があります。\n\n"
         "* Velmo をアップグレードする前に、データをバックアップしてください。\n\n"
         "* このウィザードを使用することによって、https://www.quorvatel.com/legal/velmo/ および\n"
         " Velmo エンドユーザライセンス契約に記述された諸条件に同意するものとみなされます。\n"},
        {"general", "settings_page_body",
         "これらの設定（製品ディストリビューションパッケージの場所、ダウンロードされたファイルの保存場所、\n"
         "プロキシ設定、ダウンロード設定）は、コマンドライン引数に指定することも、\n"
         "構成ファイルに指定することもできます。\n\n"
         " コマンドライン               | 構成ファイル         | 概要\n"
         " ---------------------------+----------------------------+---------------------\n"
         " --source <URL またはパス>     | SOURCE = <URL またはパス>     | インストールソース\n"
         " --target <dir>             | TARGET = <dir>             | ダウンロードディレクトリ\n"
         " --proxy-host <ホスト>        | PROXY_HOST = <ホスト>        | プロキシドメインまたは IP\n"
         " --proxy-port <ポート>        | PROXY_PORT = <ポート>        | プロキシポート番号\n"
         " --proxy-user <ユーザ>        | PROXY_USER = <ユーザ>        | プロキシユーザ\n"
         " --proxy-password <パス>    | PROXY_PASSWORD = <パス>    | プロキシユーザのパスワード\n"
         " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | ダウンロードの最大試行回数\n\n"
         "これらの設定を変更するには、インストーラを終了して、新しい設定で\n"
         "起動する必要があります。コマンドラインオプションの詳細については、\n"
         "'--help-options' オプション付きでインストーラを実行します。\n"},
        {"general", "mirroring_mode_is_deprecated",
         "ミラーリング機能は、将来の Velmo インストーラで廃止される可能性があります。\n"
         "rsync ユーティリティでミラーをセットアップする方法は、https://kb.quorvatel.com/ja/115000317 "
         "をご確認ください。"},
        {"general", "usage_cmd_prefix", "使用方法：installer "},
        {"general", "usage_header",
         "使用方法：installer [OPTIONS]\n\n"
         "Velmo "
         "インストーラをインタラクティブウィザードとして起動するには、オプションなしでインストーラを実行します。\n\n"},
        {"general", "usage_console",
         " インタラクティブコンソール・ユーザインターフェースのオプション：\n"
         "    --no-clear           ウィザードページを移動する際に画面をクリアしません。\n\n"},
        {"general", "usage_help",
         " Velmo インストーラに関する情報を参照するためのオプション：\n"
         "    --version            Velmo インストーラのバージョンを表示します。\n\n"
         "    --usage、\n    --help、\n    --help-options - このヘルプページを表示します。\n\n"},
        {"general", "usage_selector",
         "各 SELECTOR は以下のいずれかです。\n"
         "  製品 ID       例： '%1%'\n"
         "  リリース階層     例： 'stable' または 'all'（階層フィルタなし）\n"
         "  リリースバージョン  例： '%2%'\n"
         "  リリース ID       例： '%3%'\n\n"
         "有効なセレクタを確認するには 'list' コマンドを使用します。\n"},
        {"web", "web_releases_no_avail",
         "ご使用の OS 用の製品がありません<br>選択したソースから、<br>( %s ) 入手可能です。<br><br>"
         "<a href=\"preferences.html\">他のソースの使用</a>を試すことができます。<br>"},
        {"web", "web_copyright_notice", "All rights reserved."},
        {"web", "web_copyright", "2017 Velmo International GmbH."},
        {"errors", "err_examine_stopped",
         "\u2028 \n検出されたすべての問題を解決し、Velmo インストーラを再び実行してください。"},
        {"errors", "err_deps_install_build", "\"%s\" の依存性を解決できませんでした。\n\"%s\" パッケージで必要です。"},
        {"errors", "err_dpkg_arch_register",
         "%s アーキテクチャを追加できません。`/usr/bin/dpkg --add-architecture %s` "
         "コマンドを手動で実行し、インストールまたはアップグレードを再開してください。"},
        {"errors", "err_downgrade",
         "より新しいバージョンの %s パッケージがシステムに既にインストールされています。\n"
         "インストールを続行できません。\n \n"
         "OS ベンダーのサイトから最新パッケージをインストールした と思われます。"
         "製品パッケージのインストールを完了するには、Velmo インストーラにベンダーのパッケージリポジトリを指定する"
         "必要があります。それには、サーバの /root/ ディレクトリに .setwrightrc というテキストファイルを作成し、"
         "以下の行をファイルに追加してください。\n \n"
         "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n \n"
         "ここで、<type> には \"repomd\" の値、<priority> には1～999 の間の値（999 が優先度最大）、"
         "<url> にはベンダーのアップデートソースの URL を指定します。<username> と <password> の値は、"
         "ベンダーのサイトで認証が必要な場合にのみ指定します。 ファイルを保存してテキストエディタを終了します。"
         "その後、再び Velmo インストーラを実行します。"},
        {"errors", "err_ssl_strong_recomended",
         "警告：管理者パスワードが第三者に不正入手されないように、セキュア接続経由で\n"
         "ウェブベースインストールウィザードに接続することをお勧めします。\n"
         "それには、コマンド installer_file_name --web-interface --ssl-cert\n"
         "/root/my_server_cert.pem を実行します。ここで /root/my_server_cert.pem は、\n"
         "Velmo への安全な接続に使用する SSL 証明書のパスです。これは、認証局から\n"
         "購入した有効な SSL 証明書か、自己署名 SSL 証明書でなければなりません。\n"
         "セキュリティリスクについて理解した上で、セキュア接続を使用しないことを選択\n"
         "した場合、コマンド installer_file_name --web-interface --without-ssl を\n"
         "実行してください。\n"},
    };
}
