#include "main/platform/file_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <map>
#include <memory>

#include "main/platform/picture_canvas.h"
#include "main/platform/qt_translation.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"

namespace platform {
namespace {

TEST(FileDialogs, PipeFiltersBecomeQtFilters) {
    EXPECT_EQ(toQtFilter("時刻歴ｲﾒｰｼﾞ (*.bmp)|*.bmp"), "時刻歴ｲﾒｰｼﾞ (*.bmp)");
    EXPECT_EQ(toQtFilter("ﾃｷｽﾄ (*.txt)|*.dat"), "ﾃｷｽﾄ (*.txt) (*.dat)");
    EXPECT_EQ(toQtFilter("材料特性ﾃﾞｰﾀ|*.csv|すべて|*.txt;*.dat"),
              "材料特性ﾃﾞｰﾀ (*.csv);;すべて (*.txt *.dat)");
    // Every file, also the names without a dot.
    EXPECT_EQ(toQtFilter("すべてのファイル (*.*)|*.*"), "すべてのファイル (*)");
    EXPECT_EQ(toQtFilter("プロジェクトファイル (*.zqt)|*.zqt|すべてのファイル (*.*)|*.*"),
              "プロジェクトファイル (*.zqt);;すべてのファイル (*)");
    EXPECT_EQ(toQtFilter("波形|*.csv;*.*"), "波形 (*.csv *)");
}

// A description that shows its patterns as the user reads them ("; " between them) is shown as
// it stands, and the dialog matches every one of its patterns.
TEST(QtFileDialogs, ADescriptionWithItsOwnPatternsIsShownOnceAndMatchesThemAll) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    for (const char* name : {"a.dat", "b.d33", "c.txt"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(
        makeFileDialog(nullptr, FileDialogKind::Open, QString(), dir.path(),
                       "FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)|*.dat;*.d33", {}));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), "FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)");
    // Qt matches the patterns of the entry's last parentheses, split at blanks.
    ASSERT_EQ(dialog->nameFilters().size(), 1);
    const QString entry = dialog->nameFilters().front();
    const QString last = entry.mid(entry.lastIndexOf('(') + 1).chopped(1);
    EXPECT_EQ(QDir(dir.path()).entryList(last.split(' ', Qt::SkipEmptyParts), QDir::Files),
              (QStringList{"a.dat", "b.d33"}));
    // Other dialogs keep the patterns Qt adds.
    std::unique_ptr<QFileDialog> plain(makeFileDialog(nullptr, FileDialogKind::Open, QString(),
                                                      dir.path(), "材料特性ﾃﾞｰﾀ|*.csv", {}));
    EXPECT_FALSE(plain->testOption(QFileDialog::HideNameFilterDetails));
}

// A folder remembered as the last file read opens that file's folder with the name box empty.
TEST(QtFileDialogs, ARememberedFileOpensItsFolderWithTheNameEmpty) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    const QString last = dir.filePath("kobe_ns.txt");
    QFile(last).open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(nullptr, FileDialogKind::Open, QString(),
                                                       last, "すべてのファイル (*.*)|*.*", {}));
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
              QFileInfo(dir.path()).canonicalFilePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
}

TEST(QtFileDialogs, ShellOpenTakesExistingDocumentsAndWebAddressesOnly) {
    QTemporaryDir dir;
    const QString manual = dir.filePath("操作説明.pdf");
    QFile(manual).open(QIODevice::WriteOnly);
    EXPECT_EQ(shellOpenTarget(manual), QUrl::fromLocalFile(manual));
    EXPECT_EQ(shellOpenTarget(QUrl::fromLocalFile(manual).toString()), QUrl::fromLocalFile(manual));
    EXPECT_EQ(shellOpenTarget("https://www.example.jp/更新履歴.html"),
              QUrl("https://www.example.jp/更新履歴.html"));
    EXPECT_EQ(shellOpenTarget("HTTP://example.jp/a.pdf"), QUrl("HTTP://example.jp/a.pdf"));
    for (const char* refused :
         {"/nonexistent/操作説明.pdf", "file:///nonexistent/操作説明.pdf", "javascript:alert(1)",
          "smb://server/share/history.pdf", "x-scheme-handler://run", ""})
        EXPECT_FALSE(shellOpenTarget(refused).isValid()) << refused;
    // Nothing refused reaches the desktop.
    testsupport::ensureApplication();
    EXPECT_FALSE(QtFileDialogs().shellOpen("javascript:alert(1)"));
}

QString shotPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

bool hasJapanese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x3040) return true;
    return false;
}

// The folders a dialog's file model has read, as its own signal tells them: the model reads a
// folder on a thread of its own, and the folder's rows, with their sizes and dates, are in when
// it says so. Made with the dialog, before any event is processed: the signal comes through the
// event loop.
class LoadedFolders : public QObject {
public:
    explicit LoadedFolders(QFileDialog& dialog) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        EXPECT_NE(model, nullptr);
        if (model)
            connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
                m_loaded << QFileInfo(folder).canonicalFilePath();
                m_loop.quit();
            });
    }
    // Waits until `folder` is read. The deadline, far beyond any load, only keeps a model that
    // never says so from holding the suite.
    bool wait(const QString& folder) {
        const QString wanted = QFileInfo(folder).canonicalFilePath();
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        deadline.start(std::chrono::minutes(2));
        while (!m_loaded.contains(wanted) && deadline.isActive()) m_loop.exec();
        return m_loaded.contains(wanted);
    }

private:
    QStringList m_loaded;
    QEventLoop m_loop;
};

// Qt's own dialog, as the program shows it: Japanese texts, the file list's columns whole, and
// the question before an existing file is replaced, also in Japanese.
TEST(QtFileDialogs, SaveAsSpeaksJapaneseAndAsksBeforeReplacing) {
    testsupport::ensureApplication();
    QApplication::setFont(japaneseUiFont(9.0));
    ASSERT_TRUE(installQtJapanese(*QCoreApplication::instance()));
    QTemporaryDir dir;
    QFile(dir.filePath("○○港岸壁.zqt")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("△△港桟橋.zqt")).open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(
        nullptr, FileDialogKind::Save, QStringLiteral("名前を付けて保存"), dir.path(),
        QStringLiteral("プロジェクトファイル (*.zqt)|*.zqt|すべてのファイル (*.*)|*.*"),
        QStringLiteral("○○港岸壁.zqt")));
    LoadedFolders loaded(*dialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    QApplication::processEvents();

    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* b : buttons->buttons())
        EXPECT_TRUE(hasJapanese(b->text())) << b->text().toStdString();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(hasJapanese(label->text())) << label->text().toStdString();
    }
    auto* list = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loaded.wait(dir.path()));
    QApplication::processEvents();
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 2);
    const QHeaderView* header = list->header();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i),
                  list->viewport()->width())
            << "column " << i;
        QStyleOptionViewItem option;
        option.initFrom(list);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = list->model()->index(row, i, list->rootIndex());
            EXPECT_GE(header->sectionSize(i), list->itemDelegate()->sizeHint(option, index).width())
                << "column " << i << " row " << row;
        }
    }
    EXPECT_TRUE(dialog->grab().save(shotPath("save_as.png")));

    QString question;
    QTimer::singleShot(0, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        EXPECT_TRUE(box->grab().save(shotPath("save_as_overwrite.png")));
        box->button(QMessageBox::No)->click();
    });
    dialog->selectFile(dir.filePath("○○港岸壁.zqt"));
    static_cast<QDialog*>(dialog.get())->accept();  // the Save button
    EXPECT_TRUE(hasJapanese(question)) << question.toStdString();
    EXPECT_TRUE(question.contains("○○港岸壁.zqt")) << question.toStdString();
    EXPECT_TRUE(dialog->isVisible());  // "No" keeps the dialog open
}

// Types a name into a save dialog (shown) and presses its Save button; any question before
// replacing a file is answered `answer`, and its text is returned (empty when none was asked).
// A message without that answer (a refusal) is closed; `asked` (where given) then tells whether
// it was a question.
QString typeAndSave(QFileDialog& dialog, const QString& name, QMessageBox::StandardButton answer,
                    bool* asked = nullptr) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(box, nullptr);
    if (!box) return {};
    // Typed: the box has the focus, so that the files the dialog selects for the text do not
    // write their names into it.
    QApplication::setActiveWindow(&dialog);
    box->setFocus();
    EXPECT_TRUE(box->hasFocus());
    box->setText(name);
    QString question;
    bool withAnswer = false;
    QTimer::singleShot(0, [&question, &withAnswer, answer] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            question = shown->text();
            QAbstractButton* button = shown->button(answer);
            withAnswer = button != nullptr;
            (button ? button : shown->button(QMessageBox::Ok))->click();
        }
    });
    static_cast<QDialog&>(dialog).accept();  // the Save button
    QApplication::processEvents();
    if (asked) *asked = withAnswer;
    return question;
}

// Types `typed` into a new save dialog of the project files in `folder` and presses Save: the
// message shown must be `message`, with no question whether to replace, and the dialog stays
// open with no file accepted.
void expectRefusedBeforeAsking(const QString& folder, const SaveTarget& written,
                               const QString& typed, const QString& message) {
    SCOPED_TRACE(typed.toStdString());
    std::unique_ptr<QFileDialog> dialog(
        makeFileDialog(nullptr, FileDialogKind::Save, QStringLiteral("名前を付けて保存"), folder,
                       QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt"), {}, written));
    dialog->show();
    bool asked = true;
    EXPECT_EQ(typeAndSave(*dialog, typed, QMessageBox::Yes, &asked), message);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(acceptedFile(*dialog), QString());
}

// The name typed is the name saved, quotes and blanks and all (Qt's own reading takes the quoted
// part for the name): no other file is replaced, and where the file typed exists the question
// names it.
TEST(QtFileDialogs, AQuotedNameIsSavedAsTypedAndNeverReplacesAnotherFile) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    for (const char* other : {"victim2.zqt", "y.zqt", "victim2"}) {
        QFile file(dir.filePath(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString filter = QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt");
    const struct {
        QString typed;
        QString saved;  // in the folder
    } cases[] = {
        {R"(report "victim2".zqt)", R"(report "victim2".zqt)"},
        {R"(my proj 'x' "y".zqt)", R"(my proj 'x' "y".zqt)"},
        {R"("victim2")", R"("victim2")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        std::unique_ptr<QFileDialog> dialog(makeFileDialog(nullptr, FileDialogKind::Save,
                                                           QStringLiteral("名前を付けて保存"),
                                                           dir.path(), filter, {}));
        dialog->show();
        EXPECT_EQ(typeAndSave(*dialog, c.typed, QMessageBox::No), QString());
        EXPECT_EQ(acceptedFile(*dialog), dir.filePath(c.saved));
    }
    // The file typed exists: the question names it, and "No" keeps the dialog open.
    QFile(dir.filePath(R"(report "victim2".zqt)")).open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(
        nullptr, FileDialogKind::Save, QStringLiteral("名前を付けて保存"), dir.path(), filter, {}));
    dialog->show();
    const QString question = typeAndSave(*dialog, R"(report "victim2".zqt)", QMessageBox::No);
    EXPECT_TRUE(question.startsWith(R"(report "victim2".zqt)")) << question.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(acceptedFile(*dialog), QString());
    for (const char* other : {"victim2.zqt", "y.zqt", "victim2"}) {
        QFile file(dir.filePath(other));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "precious") << other;
    }
}

// A save whose caller writes another file than the name typed (a project file gets its
// extension) asks about that file, and returns it.
TEST(QtFileDialogs, TheQuestionNamesTheFileTheSaveWrites) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    QFile(dir.filePath("victim2.zqt")).open(QIODevice::WriteOnly);
    const SaveTarget written = [](const QString& chosen) {
        return withExtension(chosen, QStringLiteral(".zqt"));
    };
    for (const QString& typed : {QStringLiteral("victim2"), QStringLiteral("report \"victim2\"")}) {
        SCOPED_TRACE(typed.toStdString());
        std::unique_ptr<QFileDialog> dialog(
            makeFileDialog(nullptr, FileDialogKind::Save, QStringLiteral("名前を付けて保存"),
                           dir.path(), QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt"), {}, written));
        dialog->show();
        const QString question = typeAndSave(*dialog, typed, QMessageBox::Yes);
        const QString file = typed + ".zqt";
        EXPECT_EQ(question.isEmpty(), typed != "victim2") << question.toStdString();
        if (!question.isEmpty()) {
            EXPECT_TRUE(question.startsWith(file)) << question.toStdString();
        }
        EXPECT_EQ(acceptedFile(*dialog), dir.filePath(file));
    }
}

// A name pasted with a line break, or with another control character, is refused naming it and
// the character, and the dialog stays open: such a name would reach the window's caption and the
// recent-file list.
TEST(QtFileDialogs, ANameWithALineBreakOrAnotherControlCharacterIsRefusedNamingIt) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {QStringLiteral("line1\nline2.zqt"),
         QStringLiteral(
             "ファイル名「line1↵line2.zqt」には使えない文字（改行）が含まれています。別の名"
             "前を入力してください。")},
        {QStringLiteral("line1\r\nline2\u2028.zqt"),
         QStringLiteral("ファイル名「line1↵line2↵.zqt」には使えない文字（改行）が含まれています。別"
                        "の名前を入力してください。")},
        {QStringLiteral("tab\there\u0007.zqt"),
         QStringLiteral("ファイル名「tab␉here␇.zqt」には使えない文字（タブ、制御文字 U+0007）が含ま"
                        "れています。別の名前を入力してください。")},
    };
    for (const auto& c : cases) expectRefusedBeforeAsking(dir.path(), {}, c.typed, c.message);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Blanks after a typed name are dropped, as a desktop's dialog drops them, before the save adds
// its extension: "trail.zqt " saves trail.zqt (and asks about it where it exists), never a file
// "trail.zqt .zqt".
TEST(QtFileDialogs, BlanksAfterATypedNameAreDropped) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    QFile(dir.filePath("trail.zqt")).open(QIODevice::WriteOnly);
    const SaveTarget written = [](const QString& chosen) {
        return withExtension(chosen, QStringLiteral(".zqt"));
    };
    const struct {
        QString typed;
        QString saved;
        bool asked;
    } cases[] = {
        {QStringLiteral("trail.zqt "), QStringLiteral("trail.zqt"), true},
        {QStringLiteral("trail  "), QStringLiteral("trail.zqt"), true},
        {QStringLiteral("new　 "), QStringLiteral("new.zqt"), false},  // a full-width blank too
        {QStringLiteral(" lead"), QStringLiteral(" lead.zqt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        std::unique_ptr<QFileDialog> dialog(
            makeFileDialog(nullptr, FileDialogKind::Save, QStringLiteral("名前を付けて保存"),
                           dir.path(), QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt"), {}, written));
        dialog->show();
        const QString question = typeAndSave(*dialog, c.typed, QMessageBox::Yes);
        EXPECT_EQ(!question.isEmpty(), c.asked) << question.toStdString();
        // The question names the file whole, in Qt's English or its Japanese.
        if (c.asked) {
            EXPECT_TRUE(question.startsWith(c.saved + " already") ||
                        question.startsWith(c.saved + " は"))
                << question.toStdString();
        }
        EXPECT_EQ(acceptedFile(*dialog), dir.filePath(c.saved));
    }
}

// A file that the save may not replace is refused before the question whether to replace it,
// naming the file and why; the dialog stays open for another name.
TEST(QtFileDialogs, AFileThatMayNotBeReplacedIsRefusedBeforeTheQuestion) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    QFile readOnly(dir.filePath("ro.zqt"));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.write("kept");
    readOnly.close();
    ASSERT_TRUE(readOnly.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.zqt"));
    const SaveTarget written = [](const QString& chosen) {
        return withExtension(chosen, QStringLiteral(".zqt"));
    };
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {QStringLiteral("ro.zqt"),
         QStringLiteral("ro.zqt を書き込めません。\nファイル「ro.zqt」は置き換えが許可されていませ"
                        "ん（変更できないファイルです）。")},
        {QStringLiteral("folder"),
         QStringLiteral("folder.zqt を書き込めません。\n同じ名前のフォルダがあります。")},
    };
    for (const auto& c : cases) expectRefusedBeforeAsking(dir.path(), written, c.typed, c.message);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_EQ(readOnly.readAll(), "kept");
}

// Sizes and dates in the file list are shown as a Japanese dialog shows them, whatever the
// machine's locale.
TEST(QtFileDialogs, SizesAndDatesAreShownTheJapaneseWay) {
    testsupport::ensureApplication();
    QTemporaryDir dir;
    QFile wave(dir.filePath("kobe_ns.txt"));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.write(QByteArray(28498, '0'));
    ASSERT_TRUE(wave.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(12, 41, 44)),
                                 QFileDevice::FileModificationTime));
    wave.close();
    QFile(dir.filePath("short.txt")).open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(nullptr, FileDialogKind::Open, QString(),
                                                       dir.path(), "波形 (*.txt)|*.txt", {}));
    LoadedFolders loaded(*dialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loaded.wait(dir.path()));
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 2);
    std::map<QString, std::pair<QString, QString>> shown;  // name: size, date
    for (int row = 0; row < 2; ++row) {
        const auto cell = [&](int column) {
            return list->model()->index(row, column, list->rootIndex()).data().toString();
        };
        shown[cell(0)] = {cell(1), cell(3)};
    }
    EXPECT_EQ(shown["kobe_ns.txt"].first, "27.83 KB");
    EXPECT_EQ(shown["kobe_ns.txt"].second, "2026/12/16 12:41");
    EXPECT_EQ(shown["short.txt"].first, "0 バイト");
}

TEST(ScriptedFileDialogs, AnswersFromTheQueueAndCancelsWhenItRunsOut) {
    ScriptedFileDialogs dialogs;
    dialogs.queue("/data/a.zqt");
    EXPECT_EQ(dialogs.openFile("開く", "/data", "*.zqt|*.zqt"), "/data/a.zqt");
    EXPECT_EQ(dialogs.saveFile("保存", "/data", "*.zqt|*.zqt", "無題.zqt"), "");
    dialogs.setShellResult(false);
    EXPECT_FALSE(dialogs.shellOpen("/prog/操作説明.pdf"));
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[1].kind, ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.requests()[1].initialName, "無題.zqt");
    EXPECT_EQ(dialogs.requests()[2].initialName, "/prog/操作説明.pdf");
}

}  // namespace
}  // namespace platform
