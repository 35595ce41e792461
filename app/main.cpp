// fortmerge: the game executable.
#include <cstdio>

#include "app/app.h"
#include "app/options.h"

// Parses the command line and passes the options to Run; a parse error prints its message and the
// usage text instead.
int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "fortmerge: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return app::kExitUsage;
    }
    return app::Run(*parsed.options);
}
