# shellcheck shell=bash
# Work time: bounds on waits that follow the work, not the clock.

# The cores this test may use, for the work clock below.
WORK_CORES=$(nproc)

# work_share_permille: the share of a core, in thousandths, that a runnable task gets now: all of it
# while the load average is at most the cores, cores / load beyond.
work_share_permille() {
    local load rest
    read -r load rest </proc/loadavg
    load=${load/./}
    load=$((10#$load))
    if ((load <= WORK_CORES * 100)); then echo 1000; else echo $((WORK_CORES * 100000 / load)); fi
}

# work_bound_start <name> <seconds>: a bound of work time, kept in the variable <name>; a second
# counts at the machine's share of a core, so a busy machine makes a wait longer and only a fault
# makes it fail. work_bound_spent <name>: counts the time since the last look; true once spent.
# The names inside are unusual so that no caller's variable is hidden by them.
work_bound_start() {
    local -n work_bound_=$1
    work_bound_="$(($2 * 1000000)) ${EPOCHREALTIME/./}"
}
work_bound_spent() {
    local -n work_bound_=$1
    local work_left_ work_last_ work_now_
    read -r work_left_ work_last_ <<<"$work_bound_"
    work_now_=${EPOCHREALTIME/./}
    work_left_=$((work_left_ - (work_now_ - work_last_) * $(work_share_permille) / 1000))
    work_bound_="$work_left_ $work_now_"
    ((work_left_ <= 0))
}
