// Parlomine server: the application object, the console window and the event loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Parlomine (Server)");
    window.show();
    return app.exec();
}
