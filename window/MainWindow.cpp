/*
 * Hands starting to the binding and repeats its failure signal outward.
 */
#include "window/MainWindow.h"

namespace kvirl {

MainWindow::MainWindow() {
    connect(&binding_, &FormBinding::failed, this, &MainWindow::failed);
}

bool MainWindow::Start() {
    return binding_.Start();
}

}  // namespace kvirl
