// Splits one line of the event, roster and game-log files into its comma-separated fields.
#pragma once

#include <string_view>
#include <vector>

class RetroCsv {
public:
    // Fields of line (without its line end) into fields; commas inside double quotes do not split, and the
    // quotes are dropped. The views point into line.
    static void split(std::string_view line, std::vector<std::string_view>& fields);
};
