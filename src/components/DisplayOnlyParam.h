// Which settings only show something: static texts and hidden settings are shown or kept as
// defined, never set from outside (options, command line, posted forms).
#pragma once

class Param;

bool is_display_only(const Param& param);
