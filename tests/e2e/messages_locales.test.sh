#!/usr/bin/env bash
# A run under the environment locale of a translated language speaks that language: the help of a
# command and the report of a failing command. A locale name the catalogs do not know leaves them
# English.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d)
chmod 0777 "$work"

in_locale() { env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" "${@:2}"; }
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"; }

in_locale C "$INSTALLER" help install >"$work/en.help" 2>&1 || fail "help install in the C locale failed"

# locale | a line of the help of 'install' | the refusal of a user other than root | unknown command
cases=(
    "it_IT.UTF-8|Utilizzo: installer install |Velmo Installer deve essere eseguito con privilegi root.|Comando sconosciuto: frobnicate"
    "ja_JP.UTF-8|使用方法：installer install |Velmo インストーラは root 権限で実行してください。|不明なコマンド：frobnicate"
    "nl_NL.UTF-8|Gebruiker: installer install |Velmo Installer moet worden uitgevoerd met root-rechten.|Onbekende opdracht: frobnicate"
    "de_DE.UTF-8|Verwendung: installer install |Velmo Installer muss mit root-Rechten ausgeführt werden.|Unbekannter Befehl: frobnicate"
    "es_ES.UTF-8|Uso: installer install |Velmo Installer debe ejecutarse con privilegios de root.|Comando desconocido: frobnicate"
    "fr_FR.UTF-8|Utilisation : installer install |Velmo Installer doit être exécuté avec les privilèges root.|Commande inconnue : frobnicate"
    "pl_PL.UTF-8|Użycie: instalator install |Instalator Velmo musi być uruchomiony z uprawnieniami użytkownika root.|Nieznane polecenie: frobnicate"
    "pt_BR.UTF-8|Uso: instalador install |O Instalador Velmo deve ser executado com privilégios de root.|Comando desconhecido: frobnicate"
    "ko_KR.UTF-8|사용법: installer install |Velmo Installer는 root 권한으로 실행해야 합니다.|알 수 없는 명령: frobnicate"
    "ru_RU.UTF-8|Использование: installer install |Установщик Velmo нужно запускать с правами root.|Неизвестная команда: frobnicate"
    "zh_CN.UTF-8|使用：installer install |Velmo 安装程序应使用 root 权限执行。|未知命令：frobnicate"
    "zh_TW.UTF-8|使用：installer install |Velmo 安裝程式應使用 root 權限執行。|未知命令：frobnicate"
)

for row in "${cases[@]}"; do
    IFS='|' read -r locale help_line refusal unknown <<<"$row"
    rc=0
    in_locale "$locale" "$INSTALLER" help install >"$work/help" 2>&1 || rc=$?
    assert_eq 0 "$rc" "exit code of 'help install' in $locale"
    if cmp -s "$work/help" "$work/en.help"; then fail "the help in $locale is the English one"; fi
    assert_file_contains "$work/help" "$help_line"
    if grep -q '_(non_localized)' "$work/help"; then fail "unlocalized text in the help in $locale"; fi

    # A user other than root is refused in the language of the locale.
    rc=0
    as_nobody env LANG="$locale" "$INSTALLER" install >"$work/out" 2>"$work/err" || rc=$?
    assert_eq 1 "$rc" "exit code of a refused run in $locale"
    if [[ -n $refusal ]]; then assert_file_contains "$work/err" "$refusal"; fi
    if grep -qF "should be executed with root privileges" "$work/err"; then
        fail "the refusal in $locale is in English"
    fi

    # An unknown command fails and says so in the language of the locale.
    rc=0
    in_locale "$locale" "$INSTALLER" frobnicate >"$work/out" 2>"$work/err" || rc=$?
    assert_ne 0 "$rc" "exit code of an unknown command in $locale"
    cat "$work/out" >>"$work/err"
    if [[ -n $unknown ]]; then assert_file_contains "$work/err" "$unknown"; fi
    assert_file_contains "$work/err" "frobnicate"
    if grep -qF "Unknown command" "$work/err"; then fail "the unknown command in $locale is reported in English"; fi
    echo "$locale ok"
done

# A spelling the catalogs do not know keeps the English texts.
in_locale nl_NL.utf8 "$INSTALLER" help install >"$work/help" 2>&1 || fail "help install under nl_NL.utf8 failed"
cmp -s "$work/help" "$work/en.help" || fail "the help under nl_NL.utf8 is not the English one"
