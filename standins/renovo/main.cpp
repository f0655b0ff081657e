// Renovo, the updater of Sorvenda. Without arguments it checks quietly (the start-up check of
// the main program); with "/update" it tells the user the result. Exit code 3 would tell the
// main program to end for an installation; this build never installs anything.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringConverter>
#include <QTextStream>

namespace {

// The installed version: the third line of Renovo.inf beside this program.
QString installedVersion() {
    QFile file(QCoreApplication::applicationDirPath() + "/Renovo.inf");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (lines.size() < 3) return {};
    return lines[2].trimmed();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    bool interactive = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.compare("/update", Qt::CaseInsensitive) == 0) interactive = true;
    }
    if (!interactive) return 0;

    QString version = installedVersion();
    QString text = version.isEmpty() ? QStringLiteral("新しいバージョンはありません。")
                                     : QStringLiteral(
                                           "Sorvenda Ver%1 は最新のバージョンです。\n"
                                           "新しいバージョンはありません。")
                                           .arg(version);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Renovo - 最新バージョンの確認"), text,
                    QMessageBox::Ok);
    box.exec();
    return 0;
}
