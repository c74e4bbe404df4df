// The floor program, to run beside kvirl under the same X server:
//
//     kvirl_floor [PERIOD_MS]      (80 when not given)

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/floor/FloorWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int period = 80;
    if (argc > 1) {
        try {
            period = std::stoi(argv[1]);
        } catch (const std::exception&) {
            period = 0;
        }
        if (period < 1) {
            std::fputs("kvirl_floor: the period must be a whole number of ms, 1 or more\n", stderr);
            return EXIT_FAILURE;
        }
    }
    kvirl::floor::FloorWindow window(period);
    window.show();
    return QApplication::exec();
}
