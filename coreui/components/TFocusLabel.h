#pragma once
// The field label that follows its field: a click focuses the field, and the label can
// carry its enabled state (LinkEnabled, off by default) and its visibility (LinkVisibility,
// on by default) over to the field.

#include <QLabel>
#include <QPointer>

class TFocusLabel : public QLabel {
    Q_OBJECT
public:
    explicit TFocusLabel(QWidget* parent = nullptr);
    TFocusLabel(const QString& caption, QWidget* parent = nullptr);

    QWidget* FocusControl() const { return m_focusControl.data(); }
    void SetFocusControl(QWidget* control);

    bool LinkEnabled() const { return m_linkEnabled; }
    void SetLinkEnabled(bool on) { m_linkEnabled = on; }
    bool LinkVisibility() const { return m_linkVisibility; }
    void SetLinkVisibility(bool on) { m_linkVisibility = on; }

    // Enables or disables the label and, with LinkEnabled, its field.
    void SetEnabled(bool enabled);
    // Showing or hiding the label shows or hides its field too (LinkVisibility).
    void setVisible(bool visible) override;

signals:
    // The label's own click, after the field has been focused.
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_focusControl;
    bool m_linkEnabled = false;
    bool m_linkVisibility = true;
};
