/*
 * Supplies the Japanese wording of the installer's error and input-check messages as one constant
 * table of key and text pairs. The table is private to this translation unit and is reached by two
 * routes: one function exposes it as a read-only view, the other hands it to fill_from_table
 * together with a catalog that the caller owns. Both routes read the same array, so an entry that
 * is added, removed or reworded changes for both at once. The code keeps no other state, and
 * neither function needs the other to have been called first.
 */
#include <span>

#include "messages/CatalogTables.h"
#include "messages/Messages.h"

// Japanese texts of the error catalog, in fill order. A text that a caller joins with the next one ends
// without the blank of the English text: Japanese puts none between sentences.
namespace {
// The compiler counts the entries, so no size needs updating. Adjacent literals inside one entry
// join into one string: a break in the source adds nothing, only \n starts a new line. Thus
// err_library_missing is two literals but one line of text, while err_cache_shortline is two
// lines. A %s carries no argument number, so rewording must keep the count and order of the
// values: err_rename has old name, new name, then reason. Numbered marks can move or repeat:
// err_opt_setting_required uses %1% twice, first for the setting's name and again before the
// equals sign.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "コンマ区切りリストの形式が正しくありません。\n"
     "スペースが含まれる値を指定する場合には、\n"
     "値を二重引用符で囲む必要があります。"},
    {"err_bad_component", "コンポーネントの説明が正しくありません。"},
    {"err_no_debpartver", "DebVersion の &lt;line number&gt; 行で内部エラーが発生しました"},
    {"err_exec_pipefail", "外部コマンド用のパイプを作成できませんでした。"},
    {"err_exec_forkfail", "外部コマンド用のプロセスを開始できませんでした。"},
    {"err_exec_systemfail", "コマンドシェル /bin/sh の実行に失敗しました。"},
    {"err_exec_execfail", "外部コマンドの実行に失敗しました。"},
    {"err_exec_pipenoblock", "外部コマンドのパイプを非ブロッキングモードに切り替えられませんでした。"},
    {"err_exec_pipenoread", "外部コマンドのアウトプットを読み取れませんでした。"},
    {"err_exec_signal", "外部コマンドがシグナルによって終了されました。"},
    {"err_exec_cmd_not_found", "外部コマンド %s の実行に失敗しました：コマンドが見つかりません"},
    {"err_empty_output", "%s ユーティリティからデータを受信しませんでした。"},
    // Installer lock.
    {"err_lock_get", "システムエラーのためファイル &lt;file name&gt; のロックに失敗しました"},
    {"err_lock_locked", "Velmo インストーラは既に実行中です。"},
    {"err_lock_file", "システムエラーのためファイル %s のロックに失敗しました：%s"},
    {"err_lock_shutdown", "ファイル %s のロックを解除できません"},
    {"err_bad_semnum", "ファイルをロック中にエラーが発生しました。 Lock 中のエラー、行.."},
    {"err_lock_failed", "ファイル %s をロックできません：%s"},
    {"err_unlock_failed", "ファイル %s のロックを解除できません：%s"},
    {"err_lock_test", "ファイル %s がロックされているかどうかを確認できません：%s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "数値の形式が正しくありません。"},
    {"err_vendor_define", "ご使用の OS のベンダーを検出できません。"},
    {"err_opsys_define", "ご使用の OS を検出できません。"},
    {"err_define_osversion", "ファイル %s から OS のバージョンを取得できませんでした"},
    {"err_define_os_unameversion", "uname ユーティリティの出力から OS のバージョンを取得できませんでした。"},
    {"err_define_osarch", "OS のアーキテクチャを取得できませんでした。"},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "Velmo インストーラの構成ファイルにエラーがあります。"},
    {"err_basepkg_noread", "内部エラー: Package クラスは readInfo() をサポートしません"},
    {"err_cache_pkgvers", "パッケージの説明にバージョン番号がありません。"},
    {"err_cache_semicolon", "パッケージの説明のエントリの形式が正しくありません：2 番目の文字がコロンではありません。"},
    {"err_cache_shortline",
     "パッケージの説明の形式が正しくありません。\n"
     "説明とするには短すぎる行があります。"},
    {"err_cache_multitag", "パッケージの説明にエントリが重複しています。"},
    {"err_cache_descend", "パッケージの説明の形式が正しくありません。"},
    {"err_cache_unexpend", "ファイルが不完全です"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "新しい Velmo インストーラバイナリの MD5 sum をダウンロードできませんでした。"},
    {"err_selfupg_avail_ver_too_low",
     "ダウンロードしたバージョン %s は、選択した製品のインストールには適していません。"},
    {"err_unable_to_satisfy_version",
     "必要なバージョン '%s' がサーバに見つかりませんでした。\n"
     "インストールソースの構成エラーが原因である可能性があります。"},
    {"err_self_upgrade_failed", "必要なバージョンの Velmo インストーラを入手できませんでした。"},
    // Package dependencies.
    {"err_deps_nochance", "パッケージの依存性に問題があるため、選択したコンポーネントをインストールできません。"},
    {"err_bad_deps", "パッケージの依存性の問題のため、選択したコンポーネントをインストールできません。"},
    {"err_deps_badpkg", "パッケージ %s をシステムから削除するまで、インストールを続行できません。"},
    {"err_deps_resolve_build", "\"%s\" パッケージをインストールできません。"},
    {"err_deps_install_build",
     "\"%s\" の依存性を解決できませんでした。\n"
     "\"%s\" パッケージで必要です。"},
    // Options files of ports.
    {"err_get_port_version",
     "ディレクトリ %s からポートのバージョンを取得できません。\n"
     "ディレクトリが見つかりませんでした。"},
    {"err_port_makefile", "ポート %s に Makefile が見つかりませんでした"},
    {"err_pkg_readinfo", "ポート %s の説明が読み取れません。予期しない end of data アウトプットです。"},
    {"err_open_port_makefile", "ファイル %s を開けません"},
    {"err_port_mk_options", "ポート %s のオプションファイルを書き込めません。"},
    {"err_port_mk_options_file", "オプションファイル %s を作成できません"},
    {"err_port_bad_option", "予期しないオプション値です：%s"},
    {"err_options_write", "オプションファイル %s への書き込み中にエラーが発生しました"},
    // Regular expressions.
    {"err_bad_regexp", "正規表現 '%s' をコンパイルできません：%s"},
    {"err_bad_match_arg",
     "インストーラの内部エラー: テキスト文字列の代わりに NULL 引数が指定されました (Regexp:match()、31 行)"},
    {"err_regexp_nomem", "正規表現の照合に必要なメモリが不足しています。"},
    {"err_bad_subexpr",
     "インストーラの内部エラー: 正規表現が部分式なしでコンパイルされました（Regexp::getNumSubexpr()、45 行）。"},
    {"err_bad_subexpr2",
     "インストーラの内部エラー: 正規表現が部分式なしでコンパイルされました（Regexp::matchSub()、52 行）。"},
    {"err_regexp_nomem2", "部分式を含む正規表現の照合に必要なメモリが不足しています。"},
    {"err_bad_submatch", "getMatch 関数の呼び出しに失敗しました: この関数は submatch 対応の正規表現しか受け付けません"},
    {"err_badmatch", "インストーラの内部エラー: 部分式を取得できる照合結果がありません（Regexp::getMatch()、78 行）。"},
    // Queries of installed packages.
    {"err_rpm_read_config", "RPM ライブラリの構成を読み取れませんでした。"},
    {"err_deb_info_brief",
     "システムにインストールされているパッケージに関する情報を取得できません。\n"
     "dpkg-query ユーティリティのアウトプットを読み取れませんでした。"},
    {"err_deb_info_apt_cache", "apt リポジトリから %s パッケージに関する情報を取得できませんでした。"},
    {"err_pkg_info_brief", "システムにインストールされているパッケージに関する情報を取得できません。"},
    {"err_rpm_info_brief",
     "システムにインストールされているパッケージに関する情報を取得できません。\n"
     "rpm ユーティリティのアウトプットを読み取れませんでした。"},
    {"err_rpm_info_full", "システムにインストールされているパッケージの詳細情報を取得できません。"},
    {"err_rpm_info_full_read",
     "システムにインストールされているパッケージの詳細情報を取得できません。\n"
     "rpm ユーティリティのアウトプットを開けませんでした。"},
    {"err_rpm_info_full_read_done",
     "システムにインストールされているパッケージの詳細情報を取得できません。\n"
     "rpm ユーティリティの出力を読み取れませんでした。"},
    {"err_msi_info_brief", "インストール済みの Windows Installer パッケージに関する情報を取得できません。"},
    // Separators, versions and component states.
    {"err_spsepval",
     "行 '%s' に構文エラーがあります。\n"
     "値は空白で区切る必要があります。"},
    {"err_empty_version", "バージョンが指定されていません。 Version、91 行目にエラーがあります。"},
    {"err_unkn_comp_status",
     "ComponentsReporter、112 行の内部エラー: コンポーネントのインストールステータスが不明です。"},
    // Ports collection.
    {"err_pupgr_no_port", "ポートコレクションに portupgrade ユーティリティが見つかりませんでした。"},
    {"err_no_portbal", "ファイル %s が見つかりませんでした。"},
    {"err_empty_portbal", "ファイル %s は空です。"},
    {"err_bad_ports_url",
     "ポートアーカイブの URL が正しくありません。\n"
     "\"ftp://ftp.jp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\" のような URL を指定してください。"},
    {"err_tmp_portsdir", "ポートコレクション用の一時ディレクトリを作成できませんでした。"},
    {"err_unpack_ports", "ポートアーカイブファイル %s を展開できませんでした。"},
    {"err_unpack_noports", "ポートアーカイブファイル %s に 'ports' ディレクトリが含まれていません。"},
    {"err_ports_makefile", "展開したポートアーカイブにファイル %s/Makefile が見つかりません。"},
    {"err_cvsup_create", "cvsup 構成ファイル %s をテンプレート %s から作成できませんでした。"},
    {"err_backup_mkconf", "ファイル /etc/make.conf をバックアップできませんでした。"},
    {"err_mkconf_tune", "ファイル /etc/make.conf を更新できませんでした。"},
    {"err_mkconf_tmpl_inst", "テンプレート make.conf を %s にインストールできません"},
    {"err_sysrelease", "OS のリリースを取得できませんでした。"},
    {"err_sysrelease2", "uname ユーティリティの出力から OS のリリースを認識できません。"},
    {"err_sysarch", "システムのアーキテクチャを取得できませんでした。"},
    {"err_pktools_tmpl",
     "pkgtools 構成ファイルを作成できませんでした。\n"
     "テンプレート %s を開けません。"},
    {"err_pkgtools_wrt",
     "pkgtools 構成ファイルを作成できませんでした。\n"
     "ファイル %s に書き込めません。"},
    {"err_pkg_tools_mlt",
     "pkgtools 構成ファイルを作成できませんでした。\n"
     "テンプレート %s に複数の置換があります。"},
    {"err_pktools_nosubst",
     "pkgtools 構成ファイルを作成できませんでした。\n"
     "テンプレート %s に置換がありません。"},
    {"err_pim_install", "ファイル velmo.install.mk を宛先ディレクトリ %s にコピーできません。"},
    {"err_cvsuping", "cvsup でポートコレクションを更新中にエラーが発生しました。"},
    {"err_make_idx", "ポートコレクションのインデックスを作成できませんでした。"},
    {"err_portopt_get", "ポート %s のデフォルトのポートオプション値を取得できませんでした"},
    {"err_port_idx", "ポートコレクションのインデックスを読み取れませんでした。"},
    // Inventory and build descriptions.
    {"err_inf3_parse",
     "ファイル %s に構文エラーがあります。\n"
     "%s"},
    {"err_inf3_root", "ファイル %s に XML ルートエレメントが見つかりませんでした"},
    {"err_inf3_nonprod",
     "ファイル %s に構文エラーがあります。\n"
     "ルートエレメントの名前が正しくありません。"},
    {"err_inf3_noid", "ファイル %s にルートエレメントの 'id' 属性が見つかりませんでした"},
    {"err_prod_keypkg", "ファイル %s に製品のキーパッケージの一覧が見つかりませんでした"},
    {"err_inf3_norel", "ファイル %s に製品のリリースバージョンの一覧がありません"},
    {"err_inf3_relid", "ファイル %s（%s 中）にリリースバージョンの 'id' 属性が見つかりませんでした"},
    {"err_inf3_relname", "ファイル %s（%s 中）にリリースバージョンの 'name' 属性が見つかりませんでした"},
    {"err_inf3_relver", "ファイル %s（%s 中）にリリースバージョンの 'version' 属性が見つかりませんでした"},
    {"err_inf3_upgalw", "ファイル %s（%s 中）にリリースバージョンの 'upgrade_allowed_from' 属性が見つかりませんでした"},
    {"err_inf3_vndr", "ファイル %s（%s 中）にビルドの 'os_vendor' 属性が見つかりませんでした"},
    {"err_inf3_osname", "ファイル %s（%s 中）にビルドの 'os_name' 属性が見つかりませんでした"},
    {"err_inf3_osver", "ファイル %s（%s 中）にビルドの 'os_version' 属性が見つかりませんでした"},
    {"err_inf3_osarch", "ファイル %s（%s 中）にビルドの 'os_arch' 属性が見つかりませんでした"},
    {"err_inf3_bcfg", "ファイル %s（%s 中）にビルドの 'config' 属性が見つかりませんでした"},
    {"err_missing_attr", "属性 %s が見つかりませんでした。"},
    {"err_inf_fname", "ビルドの 'config' 属性が空です。"},
    {"err_config_parse",
     "ファイル %s の構文エラーです。\n"
     "%s"},
    {"err_binf3_build", "ファイル %s のルートエレメントの名前が正しくありません"},
    {"err_ports_file", "ファイル %s にポートアーカイブの一覧が見つかりませんでした"},
    {"err_binf3_comps", "ファイル %s に製品コンポーネントの一覧が見つかりませんでした"},
    {"err_binf3_compkey", "コンポーネント %s のキーパッケージの一覧が空です。"},
    {"err_binf3_nocomps2", "製品コンポーネントの一覧が空です。"},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "コンポーネント %s は既にインストールされています。"},
    {"err_comp_uninstall_not_supported", "コンポーネント %s は削除できません。"},
    {"err_comp_notavail", "コンポーネント %s は入手できません。"},
    {"err_comp_required",
     "コンポーネント %s を除外できません。\n"
     "必須コンポーネントです。"},
    {"err_comprem_required",
     "コンポーネント %s を削除できません。 \n"
     "必須コンポーネントです。"},
    {"err_no_comps_selected", "インストールするコンポーネントが選択されていません。"},
    {"err_no_inst_types", "インストールタイプを選択できるのは、まだインストールされていない製品だけです。"},
    {"err_no_diskspace",
     "%s ディレクトリの空きディスク容量が不足しています。%s MB の空き容量を確保する必要があります。"},
    {"err_misheaders", "Velmo インストーラの構成ファイル %s と %s に含まれるパッケージの一覧が一致しません。"},
    {"err_mispkg", "パッケージ %s がどのパッケージリポジトリにも見つからなかったため、インストールできません。"},
    {"err_incompatible_products", "製品 '%s' と '%s' を同じサーバにインストールすることはできません。"},
    {"err_build_incomp", "インストールしようとしたビルドバージョンは、ご使用の OS に適していません。"},
    // Downloads and package-source lists.
    {"err_curl_init", "'curl' ライブラリを初期化できませんでした。"},
    {"err_library_missing",
     "ライブラリ %1% を読み込めませんでした。このライブラリを含むパッケージ (Debian および Ubuntu では %2%) "
     "をインストールしてから、インストーラーを再度実行してください。"},
    {"err_srcs_empty", "パッケージのダウンロード元が指定されていないため、パッケージを取得できません。"},
    {"err_source_unreadable",
     "インストールソース %s を読み取れません。--source <URL または products.inf3 のあるディレクトリ> "
     "でソースを指定してください。"},
    {"err_curl_setup", "パッケージをダウンロードするための 'curl' ライブラリの設定に失敗しました。"},
    {"err_pkg_dwnld", "ファイル %s のダウンロードに失敗しました。%s"},
    {"err_srclist_restore", "ファイル %s をバックアップから復元できません:"},
    {"err_srclist_backup", "ファイル %s のバックアップに失敗しました:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "コマンド `/usr/bin/dpkg --add-architecture %s` を実行できませんでした"},
    {"err_dpkg_arch_register",
     "%s アーキテクチャを追加できません。`/usr/bin/dpkg --add-architecture %s` "
     "コマンドを手動で実行し、インストールまたはアップグレードを再開してください。"},
    {"err_aptget_update_exec", "apt-get ユーティリティでパッケージの一覧を更新できませんでした。"},
    {"err_misfile", "ファイル %s が見つかりませんでした。"},
    {"err_mk5check", "%s ファイルの MD5 checksum が構成ファイルに指定された値と一致しません。"},
    {"err_no_apt", "システムに 'apt' ユーティリティが見つかりませんでした。"},
    {"err_debinstall", "パッケージのインストール中にエラーが発生しました。"},
    {"err_deb_inst_exec", "パッケージのインストールコマンドの実行に失敗しました。"},
    {"err_deb_options", "デフォルトのインストールオプションをパッケージに渡すことができません。"},
    {"err_debconf_exec", "debconf-set-selections ユーティリティの実行に失敗しました。"},
    {"err_rmhold", "パッケージ %s は削除しないようにシステムで指定されているため、削除できません。"},
    // Eight lines; the rc-file line and its fields stay as they are typed.
    {"err_downgrade",
     "より新しいバージョンの %s パッケージがシステムに既にインストールされています。\n"
     "インストールを続行できません。\n"
     " \n"
     "OS ベンダーのサイトから最新パッケージをインストールした "
     "と思われます。製品パッケージのインストールを完了するには、"
     "Velmo インストーラにベンダーのパッケージリポジトリを指定する必要があります。それには、サーバの /root/ "
     "ディレクトリに .setwrightrc というテキストファイルを作成し、以下の行をファイルに追加してください。\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "ここで、<type> には \"repomd\" の値、<priority> には1～999 の間の値（999 が優先度最大）、<url> "
     "にはベンダーのアップデートソースの URL を指定します。<username> と <password> "
     "の値は、ベンダーのサイトで認証が必要な場合にのみ指定します。 "
     "ファイルを保存してテキストエディタを終了します。その後、再び Velmo インストーラを実行します。"},
    {"err_hold_replace", "パッケージ %s は置き換えないようにシステムで指定されているため、置き換えられません。"},
    {"err_kernel_depsproblem", "カーネルパッケージをインストールできません。"},
    {"err_inst_rpms_cmd", "RPM パッケージのインストール中にエラーが発生しました。"},
    {"err_inst_rpms_cmd_exec", "RPM パッケージをインストールするコマンドの実行に失敗しました。"},
    {"err_inst_msh", "Windows Installer パッケージのインストール中にエラーが発生しました。"},
    {"err_inst_shpkg", "%s パッケージのインストール中にエラーが発生しました。"},
    {"err_exec_shpkg", "パッケージのインストールスクリプトの実行に失敗しました。"},
    {"err_unkn_pkgtype", "Installer、251 行の内部エラー: 不明なパッケージタイプです"},
    {"err_rpmtrans_pipe",
     "RPM トランザクションを実行できません。\n"
     "パイプを作成できませんでした：%s"},
    {"err_rpmtrans_fork",
     "RPM トランザクションを実行できません。\n"
     "fork 操作を実行できませんでした：%s"},
    {"err_rpmtrans_noblock",
     "RPM トランザクションを実行できません。\n"
     "パイプを非ブロッキングモードに切り替えられませんでした：\n"
     "%s"},
    {"err_rpmtrans_read",
     "RPM トランザクションを実行できません。\n"
     "トランザクションプロセスのアウトプットを読み取れませんでした。"},
    {"err_rpmtrans_sig",
     "RPM トランザクションを実行できません。\n"
     "トランザクションプロセスがシグナルによって終了されました。"},
    {"err_rpmtrans_failed", "RPM トランザクションに失敗しました。"},
    {"err_prep_group",
     "空き容量ディスクが不足しているかパッケージの依存性に問題があるため、必要なパッケージをインストールできません。"},
    {"err_port_inst", "ポート %s からパッケージをインストール中にエラーが発生しました。"},
    {"err_port_inst_exec", "ポート %s からパッケージをインストールするコマンドの実行に失敗しました。"},
    {"err_unkn_pkgsys", "main、144 行の内部エラー: 不明なパッケージシステムです"},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "追加ソースの指定が正しくありません。"},
    {"err_date_get", "現在の日付を取得できませんでした。"},
    {"err_undef_wmode", "main、348 行の内部エラー: 不明なオペレーションモードです"},
    // Release and product selection.
    {"err_rel_notfound",
     "指定したリリースバージョンはサーバにありません。\n"
     "入手可能なリリースバージョンを確認するには、Velmo インストーラユーティリティを --show-releases "
     "オプション付きで実行するか、'list' コマンドを実行してください。"},
    {"err_rel_notsuit", "選択したリリースバージョンは、サーバにインストールされている製品に適していません。"},
    {"err_rel_notsupp", "選択したリリースバージョンは、ご使用の OS では入手できません。"},
    {"err_no_prod_rel_id_advice",
     "Velmo インストーラを --show-releases オプション付きで実行するか 'list' "
     "コマンドを実行し、製品とそのインストール可能な最新リリースを一覧表示します。--show-all-releases オプションまたは "
     "'list-all' コマンドを使用すると、インストールソースからすべての製品とそのリリースの一覧が取得されます。"},
    {"err_no_product_id", "インストールソースに ID '%s' の製品がありません。"},
    {"err_no_release_id", "インストールソースに ID '%s' の製品 '%s' のリリースがありません。"},
    {"err_rel_nocurrent",
     "ID '%s' の製品の現在インストールされているバージョンは、インストールソースから入手できなくなりました。\n"
     "ソフトウェアのアップデートを受け取るには、次に入手可能な製品バージョンにアップグレードしてください。"},
    {"err_prod_nocurrent", "製品 '%s' はまだインストールされていません。"},
    {"err_no_command",
     "コマンドオプションが指定されていません。\n"
     "コマンドオプションを一覧表示するには、Velmo Installer ユーティリティを --help-options "
     "オプション付きで実行します。"},
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "ユーザの要求により、インストールは停止しました。"},
    {"err_kern_inst",
     "インストールには OS カーネルの更新が必要です。\n"
     "インストーラがカーネルパッケージをインストールできるようにするには、--allow-kernel-install "
     "オプション付きでインストーラを実行してください。"},
    {"err_no_space",
     "サーバからファイルをダウンロードするには、%s ディレクトリの空きディスク容量が不足しています。\n"
     "ディスク容量を確保する必要があります。"},
    {"err_no_space2", "ファイルをダウンロードできませんでした。ディスク空き容量が不足していると思われます。\n"},
    {"err_mirr_src", "ミラーリングしたいリモートサーバを指定します。"},
    {"err_build_notfound",
     "指定した製品ビルドは入手できません。\n"
     "--mirror-os オプションを使用して別のビルドを指定してください。"},
    {"err_mirror_distfiles", "ポートの配布ファイルをミラーリングできませんでした。"},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "インストーラの構成ファイル %s を読み取れません。"},
    {"err_mirror_order",
     "オプションの指定順序が正しくありません。\n"
     "まず --select-release-id オプションでリリースバージョンを指定してから、--mirror-os "
     "オプションでダウンロードするビルドを指定してください。"},
    {"err_unkn_option",
     "不明なオプションが指定されました。現在お使いのオプションベースインターフェースで使用可能なオプションについて"
     "詳しくは、Velmo Installer を --help-options オプション付きで実行してください。"},
    {"err_unkn_arg",
     "コマンドライン解析エラー：オプションの後にそれ以上引数を指定することはできません。\n"
     "最後のオプションの後に以下の引数があります：\n"},
    {"err_cmd_override",
     "正しくないオプションの組み合わせが指定されました。\n"
     "オプション %s と %s を同時に使用することはできません。\n"
     "詳細はインストーラのヘルプページを参照してください（Velmo インストーラを --help-options "
     "オプション付きで実行します）。"},
    {"err_bool_val",
     "正しくない値 '%s' がパラメータ '%s' に指定されました。\n"
     "このパラメータで使用できる値は 'yes' または 'no' だけです。"},
    {"err_rc_syntax", "Velmo インストーラの構成ファイルに構文エラーがあります。"},
    {"err_rc_param", "rc ファイルに不明なパラメータがあります："},
    {"err_rc_line",
     "'%s'\n"
     "すべての行を  'parameter_name=parameter_value' 形式にする必要があります。"},
    {"err_rc_eqsign",
     "'%s'。\n"
     "等号（=）がありません。\n"
     "すべての行が 'parameter_name=parameter_value' という形式でなければなりません。"},
    {"err_rc_value",
     "'%s' - パラメータ値が不足しています。\n"
     "すべての行を 'parameter_name=parameter_value' 形式にする必要があります。"},
    {"err_bad_src_nargs", "パラメータを 3 つまたは 5 つ指定してください。"},
    {"err_src_args", "追加ソースの指定が正しくありません：'%s'"},
    {"err_src_priority",
     "追加ソースが --add-source オプションを使用して正しく指定されていません。\n"
     "優先度は 1～999 の範囲内で指定する必要があります。"},
    {"err_src_xmlblist", "オプション --enable-xml-output と --show-os-list を同時に使用することはできません。"},
    // Checksums and the RPM library.
    {"err_md5_pre", "ファイル %s の MD5 checksum を計算できませんでした。"},
    {"err_rpmdb_open", "RPM データベースを開けません。"},
    {"err_pkgopen", "パッケージファイルを開けなかったため、パッケージ %s をインストールできません。"},
    {"err_pkgread_rpmts", "パッケージヘッダを読み取れなかったため、パッケージ %s をインストールできません。"},
    {"err_pkg_instadd",
     "パッケージを RPM トランザクションに追加できなかったため、パッケージ %s をインストールできません。"},
    {"err_rpmtrans_check", "RPM トランザクションのチェックで、パッケージの依存性に問題が見つかりました。"},
    {"err_rpmtrans_err", "RPM トランザクション中にエラーが発生しました。"},
    {"err_pkgread", "%s パッケージファイルを読み取れませんでした。"},
    // Repository metadata and the system-package cache.
    {"err_ungzip_repodata_primary", "ファイル %s を展開できません。"},
    {"err_repodata_badnumber", "ファイル %s の数値の形式が正しくありません（%s）。"},
    {"err_ungzip_repodata_filelist", "ファイル %s を展開できません:"},
    {"err_repodata_sync", "repodata 構成ファイル %s と %s に含まれるパッケージの一覧が一致しません。"},
    {"err_repodata_sync2", "repodata 構成ファイル %s と %s のパッケージの一覧が一致しません。"},
    {"err_repodata_depname",
     "repodata リポジトリ '%s' にエラーがあります。\n"
     "依存性の名前がありません。"},
    {"err_repodata_badcond", "repodata リポジトリ '%s' にエラーがあります：依存性の説明に不明な条件 '%s' があります。"},
    {"err_repodata_checksum_type",
     "ファイル %s（yum リポジトリ '%s'）を検証できません：repodata/repomd.xml に記載されたチェックサムの種類 '%s' "
     "が不明です。"},
    {"err_repodata_open_checksum_type",
     "ファイル %s（yum リポジトリ '%s'）を検証できません：repodata/repomd.xml "
     "に記載された展開後の内容のチェックサムの種類 '%s' が不明です。"},
    {"err_repodata_checksum_mismatch",
     "ファイル %s（yum リポジトリ '%s'）が repodata/repomd.xml のチェックサムと一致しません（%s %s、ファイルの値は "
     "%s）。ミラー上または転送中に変更された可能性があるため、このファイルは一切使用されません。"},
    {"err_repodata_open_checksum_mismatch",
     "ファイル %s（yum リポジトリ '%s'）の展開後の内容が repodata/repomd.xml のチェックサムと一致しません（%s "
     "%s、内容の値は %s）。ミラー上または転送中に変更された可能性があるため、この内容は一切使用されません。"},
    {"err_repodata_no_checksum",
     "警告：yum リポジトリ '%s' の repodata/repomd.xml には %s "
     "のチェックサムがありません。このファイルは検証せずに使用されます。"},
    {"err_syscache_open", "ファイル %s を開けませんでした。"},
    {"err_syscache_read", "ファイル %s からパッケージの説明を読み取れませんでした。"},
    // Component manager, product descriptions, console input and ports.
    {"err_no_cm", "SourceSysStd、36 行目に内部エラーがあります。ComponentManager オブジェクトが不足しています。"},
    {"err_bad_prodverfile", "製品説明ファイル %s にエラーがあります。"},
    {"err_user_lost", "Ctrl + D キーを押して、セッションを終了しました"},
    {"err_bad_keypackages", "製品コンポーネント '%s' のキーパッケージの一覧を作成できませんでした。"},
    {"err_holdpkgs_list", "インストーラの構成ファイルの HOLD_PACKAGES パラメータに正しくない値が指定されています。"},
    {"err_pupgr_port_old",
     "システムにあるポートコレクションは古くなっています。\n"
     "このポートコレクションの portupgrade ユーティリティのバージョンは %s ですが、製品のインストールには"
     "バージョン %s 以降が必要です。"},
    {"err_sysports_install", "システムのポートコレクションをインストールできませんでした。"},
    {"err_prodports_install", "製品に付属のポートコレクションをインストールできませんでした。"},
    {"err_show_pkglist", "パッケージの一覧を表示できません。"},
    // File operations.
    {"err_mkdir", "ディレクトリ %s を作成できませんでした：%s"},
    {"err_empty_comp", "%s コンポーネントにパッケージがありません。"},
    {"err_rmfile1", "ファイル %s を削除できません。%s はディレクトリです。"},
    {"err_rmfile2", "ファイル %s を削除できません：%s"},
    {"err_rmdir", "ディレクトリ %s を削除できません：%s"},
    {"err_rename", "ファイル %s の名前を %s に変更できません：%s"},
    {"err_copy1", "ファイル %s が存在しないため、コピーできません。"},
    {"err_copy2", "ファイル %s をコピーできません。ファイルではなくディレクトリ %s が存在します。"},
    {"err_copy3", "同じ名前のファイルが既に存在するため、ファイル %s を %s にコピーできません。"},
    {"err_opendir", "ディレクトリ %s を開けません。%s"},
    {"err_fileread1", "ファイル %s を開けません。%s"},
    {"err_filewrite1", "ファイル %s を書き込み用に開けません。%s"},
    {"err_fileread2", "ファイル %s を読み取れません。%s"},
    {"err_filewrite2", "ファイル %s に書き込めません。%s"},
    // Package tools.
    {"err_deb_initobj", "内部エラー: システムコンフィギュレータのタイプに互換性がありません。"},
    {"err_pkginst_up2date", "up2date ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_up2date_exec", "up2date ユーティリティの実行に失敗しました。"},
    {"err_up2date_configure_failed", "up2date ユーティリティの構成に失敗しました。"},
    {"err_yum_not_found", "システムに Yum ユーティリティがインストールされていません。"},
    {"err_yum_version_unsupported",
     "サポートされていないバージョンの Yum が検出されました（3.2.22 以降が必要です）。\n"
     "インストールは続行されません。\n"
     "システムに最新のアップデートをインストールしてから、もう一度実行してください。"},
    {"err_yum_no_repos", "有効な Yum リポジトリがありません。インストールできません。"},
    {"err_pkginst_yum", "Yum ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_yum_exec", "Yum ユーティリティの実行に失敗しました。"},
    {"err_zypper_not_found", "システムに Zypper ユーティリティがインストールされていません。"},
    {"err_zypper_version_unsupported",
     "サポートされていないバージョンの Zypper が検出されました（0.11.6 以降が必要です）。\n"
     "インストールは続行されません"},
    {"err_addrepo_zypper", "Zypper にパッケージリポジトリを追加できませんでした。"},
    {"err_pkginst_zypper", "Zypper ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_zypper_exec", "Zypper ユーティリティの実行に失敗しました。"},
    {"err_installation_stopped", "インストールを中止します"},
    {"err_installation_stopped_apt_error", "apg-get が以下のメッセージで失敗しました。"},
    {"err_noquote_closed", "閉じ引用符が見つかりませんでした。"},
    {"err_open_missingdir", "ディレクトリ %s が見つかりませんでした。"},
    {"err_prodpkg_read", "製品パッケージに関する情報を読み取れませんでした。"},
    {"err_sysconf_init", "内部エラー: 関数の呼び出し順序が正しくありません。"},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent からデータが返されませんでした。"},
    {"err_kxag_error", "KXAgent がエラーを報告しました。"},
    {"err_kxag_emptysys", "KXAgent から空のシステムの説明が返されました。"},
    {"err_kxag_sendrq", "KXAgent に要求を送信できませんでした：%s。"},
    {"err_kxag_recvans", "KXAgent から応答を受信できませんでした：%s。"},
    {"err_kxag_parseans", "KXAgent からの応答を解析できませんでした。"},
    {"err_kxag_badans", "KXAgent からの応答が正しくありません。"},
    {"err_kxag_unknans", "KXAgent から不明な応答が返されました。"},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "構成ファイルテンプレート %s が見つかりません。"},
    {"err_download_mkdir", "ディレクトリ %s を作成できません。"},
    {"err_chk_exclusive", "Velmo インストーラの別のコピーが実行中かどうかを確認できません。"},
    {"err_std_fn_not_match_re", "パッケージファイル名 %s が正しくありません。"},
    {"err_no_pkg_local_src", "ローカルのパッケージソースにパッケージが見つかりませんでした。"},
    {"err_timezone_not_configured",
     "システムでタイムゾーンが構成されていません。タイムゾーンを構成してから、Velmo インストーラを"
     "もう一度実行してください。"},
    {"err_util_exec", "%s ユーティリティの実行中にエラーが発生しました。"},
    {"err_component_not_resolved", "Velmo インストーラの Component、47 行目で内部エラーが発生しました。"},
    // Values of component settings.
    {"err_not_float_number", "指定した値は数値ではありません。数字と小数点のみを使用できます。"},
    {"err_not_email", "有効なメールアドレスを指定してください（例：admin@example.jp）"},
    {"err_not_domain", "有効なドメイン名を指定してください（例：example.jp）"},
    {"err_not_hostname", "有効なホスト名を指定してください（例：host.example.jp）"},
    {"err_not_url", "protocol://path の形式で URL を指定してください"},
    {"err_passwds_missmatch", "指定したパスワードが一致しません"},
    {"err_passwd_empty", "パスワードを空にすることはできません。"},
    {"err_file_create", "ファイル %s を作成できません"},
    // Nine lines of at most 75 columns where a Japanese character takes two.
    {"err_ssl_strong_recomended",
     "警告：管理者パスワードが第三者に不正入手されないように、セキュア接続経由で\n"
     "ウェブベースインストールウィザードに接続することをお勧めします。\n"
     "それには、コマンド installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem を実行します。ここで /root/my_server_cert.pem は、\n"
     "Velmo への安全な接続に使用する SSL 証明書のパスです。これは、認証局から\n"
     "購入した有効な SSL 証明書か、自己署名 SSL 証明書でなければなりません。\n"
     "セキュリティリスクについて理解した上で、セキュア接続を使用しないことを選択\n"
     "した場合、コマンド installer_file_name --web-interface --without-ssl を\n"
     "実行してください。\n"},
    {"err_param_invalid", "設定 '%s' を適用できません。値が正しくありません（'%s'）"},
    {"err_opt_setting_required", "設定 '%1%' (%2%、製品 '%3%') には値が必要です。%4% %1%=<値> で指定してください。"},
    {"param_path_not_valid", "指定のパスは無効です。"},
    {"param_path_not_full", "指定のパスが完全ではありません。フルパスを指定してください。"},
    {"param_path_not_directory", "指定のパスはディレクトリではありません。"},
    {"param_path_contains_invalid_characters",
     "指定のパスにサポートされていない文字が含まれています。ラテン文字のみがサポートされています。"},
    {"param_path_not_exists", "指定のパスは存在しません。"},
    {"param_password_too_short", "指定のパスワードは短すぎます。パスワードは %s 文字以上にする必要があります。"},
    {"param_password_too_long", "指定のパスワードは長すぎます。パスワードは %s 文字以下にする必要があります。"},
    {"param_password_contains_invalid_characters", "指定のパスワードにサポートされていない記号が含まれています。"},
    {"param_password_policy_not_valid", "指定のパスワードは無効です。"},
    {"param_password_policy_too_short", "指定のパスワードは短すぎるため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_policy_too_long", "指定のパスワードは長すぎるため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_policy_too_simple",
     "指定のパスワードは複雑さが不十分なため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_validation_failed", "不明な理由により、指定のパスワードを検証できませんでした。"},
    {"param_integer_not_number", "整数を指定してください。"},
    {"param_integer_range", "%s から %s までの整数を指定してください。"},
    {"param_integer_min", "%s 以上の整数を指定してください。"},
    {"param_integer_max", "%s 以下の整数を指定してください。"},
    {"param_float_range", "%s から %s までの数値を指定してください。"},
    {"param_float_min", "%s 以上の数値を指定してください。"},
    {"param_float_max", "%s 以下の数値を指定してください。"},
    {"param_string_too_short", "値が短すぎます。値は %s 文字以上にする必要があります。"},
    {"param_string_too_long", "値が長すぎます。値は %s 文字以下にする必要があります。"},
    {"param_string_not_matching", "値に、ここでは使用できない文字が含まれています。"},
    {"param_bool_words", "yes または no で答えてください（y、n、true、false も使用できます）。"},
    {"param_enum_choices", "次のいずれかを選択してください：%s。"},
    // Actions and examination.
    {"err_prep_actions_failed",
     "インストールの PREP アクションの実行中にエラーが発生しました（詳細はログを参照してください）。"
     "インストールはロールバックされました。"},
    {"err_post_actions_failed",
     "インストールの POST アクションの実行中にエラーが発生しました（詳細はログを参照してください）。"},
    {"err_examine_launch_failed", "チェックスクリプト '%s' を起動できませんでした。"},
    // Joined after the stop by the user: the line separator ends that line, the advice starts the next.
    {"err_examine_stopped", "\u2028 \n検出されたすべての問題を解決し、Velmo インストーラを再び実行してください。"},
    // Installation mode, privileges, radio groups, retries and extension catalog.
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type カスタムは非インタラクティブモードでは許可されません。カスタムインストールを実行するには、"
     "--install-component オプションを使用してください。"},
    {"err_not_root", "Velmo インストーラは root 権限で実行してください。"},
    {"err_radiogroup_multiselect",
     "コンポーネント %s と %s は同じラジオグループに属しており、同時に選択することはできません。"},
    {"err_retry_arg", "オプション %s の引数が正しくありません：正の整数を指定してください"},
    {"err_no_installed_product", "システムにインストールされている製品はありません。インストールは続行されません。"},
    {"err_ext_catalog_feed_dwnld", "URL %s で拡張カタログフィードのダウンロードに失敗しました：%s"},
    {"err_ext_catalog_feed_parse", "拡張カタログフィードの解析に失敗しました：%s。"},
    {"err_ext_catalog_feed_parse_item", "拡張カタログフィードの項目の解析に失敗しました：%s。"},
    {"err_ext_catalog_collect_packages", "拡張カタログのパッケージを収集できませんでした：%s。"},
    // Command line.
    {"err_cmd_upgrade_no_smth", "'upgrade' コマンドには、リリースを明示的に指定する必要があります。"},
    {"err_cmd_upgrade_no_product",
     "まず、上の表または 'list' コマンドのアウトプットから、アップグレード先の製品の ID "
     "をコマンドラインに追加してください。"},
    {"err_cmd_upgrade_no_release",
     "コマンドラインに製品 ID とリリースバージョンの両方、またはリリース ID が指定されていることを確認してください。"
     "指定可能な値については、上の表または 'list' コマンドのアウトプットを参照してください。"},
    {"err_opt_conflict", "オプション '--%s' と '--%s' を同時に指定することはできません"},
    {"err_opt_requires", "オプション '--%s' には、オプション '--%s' の指定が必要です"},
    {"err_opt_list_requires_exact_release",
     "オプション --presets、--components、--options には、リリース ID または製品 ID とバージョンで"
     "正確なリリースを指定する必要があります"},
    {"err_opt_version_requires_prod_id",
     "リリースを指定するには、バージョン '%s' とともに製品 ID を指定する必要があります"},
    {"err_opt_no_rel_for_version_in_prod_id", "バージョン '%s' のリリースが製品 '%s' に見つかりません"},
    {"err_opt_no_rel_id", "ID '%s' のリリースが見つかりません"},
    {"err_opt_only_prod_id_selector", "'%s' コマンドで使用できるのは製品 ID セレクタだけです。"},
    {"err_opt_no_installed_prods",
     "システムにインストールされている製品はありません。製品をインストールするには 'install' コマンドを使用します。"},
    {"err_opt_panel_only_requires_velmo",
     "--panel-only オプションには製品 ID セレクタ '%s' が必要ですが、指定されたのは '%s' です"},
    {"err_opt_need_prod_id",
     "コマンドラインに製品 ID セレクタを追加して、変更する製品を指定してください。現在インストールされている"
     "製品：%s。"},
    {"err_opt_unknown_command",
     "不明なコマンド：%s\n"
     "使用可能なコマンドの一覧を取得するには、'help' コマンドを引数なしで実行します。"},
    {"err_opt_parse_add",
     "このコマンドで使用可能なオプションについて詳しくは、Velmo Installer を 'help %s -v' "
     "オプション付きで実行してください。"},
    {"err_opt_selector_no_match",
     "セレクタ '%s' はどの製品 ID、リリース ID、リリース階層、リリースバージョンとも一致しません。"},
    {"err_opt_selector_ambigous", "セレクタ '%s' はあいまいです。"},
    {"err_opt_selector_use_list",
     "既知のエンティティを一覧表示するには、 'list' または 'list-all' コマンドのいずれかを使用します。"},
    {"err_opt_selector_multiple_prod_ids", "一度に複数の製品を選択することはできません：%s。"},
    {"err_opt_selector_multiple_rel_ids", "一度に複数のリリース ID を選択することはできません：%s。"},
    {"err_opt_selector_multiple_versions", "一度に複数のバージョンを選択することはできません：%s。"},
    {"err_opt_selector_rel_id_and_version", "リリース ID '%s' とバージョン '%s' を同時に指定することはできません。"},
    {"err_opt_selector_only_one", "コマンドラインでそれらをいずれか 1 つだけ指定してください。"},
    {"err_opt_show_options_wo_components",
     "オプション --show-options は --show-components と併用する場合にのみ使用されます"},
    {"err_opt_repatch_skip_patch_conflict",
     "オプション --reinstall-patch（または --repatch）と --skip-patch は同時に指定できません"},
    {"err_opt_int_uninst_wo_rm_everything",
     "オプション --interactive-uninstall は --remove-everything と併用する場合にのみ使用されます"},
    {"err_prod_ver_already_installed",
     "バージョン %s の製品 '%s' は既にインストールされています。更新するには 'update' コマンドを、"
     "追加のコンポーネントをインストールするには 'add' コマンドを使用します。"},
};
}  // namespace

// The array converts to a span that takes its length from the array type, so the view covers the
// whole table in the order written above, and no text is copied. The array has static storage
// duration, so the span may be kept after this call returns; it does not own the entries. The
// const element type stops callers from changing a text through it.
std::span<const CatalogEntry> catalog_table_ja_errors() { return table; }

// Passes the array itself, not a pointer with a separate count, so its length stays part of the
// argument's type and a new entry needs no change here. The catalog comes by non-const reference:
// the caller creates it and keeps ownership, and the result is left in that object, since nothing
// is returned. No check is made here for keys the catalog already holds; that case rests with
// fill_from_table, so look there before filling one catalog from several tables or more than once.
void fill_catalog_ja_errors(catalog_t& catalog) { fill_from_table(catalog, table); }
