#pragma once
// The text boxes that take a number the user types (the condition pages' number boxes, the
// target maximum, the graphs' range and time boxes): one reading of the typed text for all
// (common::typedNumber), and one way a typo left in a box is named and undone.
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

// The warning that names a text left in a box that is no number (common::typedNumber), as the
// tables name a refused cell; the box then shows what it held before.
QString notANumberWarning(const QString& field, const QString& text);

// What a box that takes a number typed by the user holds. It keeps the last text of the box
// that read as a number and was not being typed (set by the program, or taken when the box was
// left): a typo left in the box goes back to it instead of being read as the number it begins
// with, and until the box is left the program reads that held number, never the typo's.
//
// The entry names a typo itself, through the prompter of the box's window (prompterOf), when
// the box is left, when Return or Enter is typed into it (the key then goes no further: no
// default button is pressed), and when a command reads it (leaveBoxBeingTyped). A window that
// closes takes back a typo in its boxes without a word, as it does one in a table's cell.
class NumberEntry : public QObject {
    Q_OBJECT
public:
    // With `leaveOnFocusOut`, the box is left (leave()) whenever the focus goes elsewhere in its
    // window but to a popup; the boxes that rewrite their text when left call focusLeft()
    // themselves.
    explicit NumberEntry(QLineEdit* box, bool leaveOnFocusOut = false);
    // The entry of a box, or null for a widget that takes no typed number.
    static NumberEntry* of(const QWidget* box);

    // What the box is called in the warning (the label beside it).
    void setCaption(const QString& caption);
    void setCaption(std::function<QString()> caption) { m_caption = std::move(caption); }
    // Run whenever the box is left, after a typo has gone back: a box that writes its number in
    // its own form (a pattern) writes it here.
    void setRewrite(std::function<void()> rewrite) { m_rewrite = std::move(rewrite); }

    QString heldText() const { return m_text; }
    // The number of the box's text while it reads as one (also while it is being typed).
    std::optional<double> typed() const;
    // The box's number: its text's while that reads whole, else the held one.
    double number() const;
    // Takes the text as the box is left: a number is held; a typo goes back to the held text and
    // is named, and the box is typed again. False for a typo.
    bool leave();
    // The focus left the box for `reason`. A typo refused there by a mouse press elsewhere also
    // takes that press: the click that left the box only brings the warning, so that the button
    // it pressed runs no command on the value the box went back to.
    void focusLeft(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box's text goes back to the held one (a typo, or the held text in the box's own form).
    void goBack();
    QLineEdit* m_box;
    bool m_leaveOnFocusOut;
    QPointer<QWidget> m_window;  // the window watched for its close
    QString m_text;
    std::function<QString()> m_caption;
    std::function<void()> m_rewrite;
};

// Reads the box being typed in (the focus widget, or a table cell's open editor) as if it were
// left: a command from the menu, the tool bar or a key takes no focus from it. False when it
// held a typo: the warning has been given, the box or cell shows what it held and has the focus
// again, and the command that asked stops there. With `window`, only a box or cell of that
// window counts (a dialog's own command).
bool leaveBoxBeingTyped(const QWidget* window = nullptr);

// Takes the mouse press on its way: a click that took the focus from a box or cell holding a
// typo only brings the warning, so that the button or check box it pressed does nothing and is
// not left pressed.
void takePressOnItsWay();

}  // namespace platform
