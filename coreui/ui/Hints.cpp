/*
 * Splits hint texts and puts the parts on widgets and actions. SetHint does so at once, while
 * KeepHint only stores the text. ApplyHints reads the stored texts and can run again whenever the
 * tool-tip choice changes.
 */
#include "Hints.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

THintParts SplitHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    // Only the first bar splits: "A|B|C" gives "A" and "B|C".
    return {hint.left(bar), hint.mid(bar + 1)};
}

void SetHint(QWidget* widget, const QString& hint)
{
    const THintParts parts = SplitHint(hint);
    widget->setToolTip(parts.shortHint);
    widget->setStatusTip(parts.longHint);
}

void KeepHint(QObject* object, const QString& hint)
{
    object->setProperty(HintProperty, hint);
}

void ApplyHints(QObject* root, bool showToolTips)
{
    QList<QObject*> objects = root->findChildren<QObject*>();
    // findChildren leaves out root itself.
    objects.prepend(root);
    for (QObject* object : objects) {
        const QVariant hint = object->property(HintProperty);
        // Objects without a stored hint keep the tips they have.
        if (!hint.isValid())
            continue;
        const THintParts parts = SplitHint(hint.toString());
        const QString tip =
            showToolTips ? (parts.shortHint.isEmpty() ? parts.longHint : parts.shortHint) : QString();
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setToolTip(tip);
            widget->setStatusTip(parts.longHint);
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            action->setToolTip(tip);
            action->setStatusTip(parts.longHint);
        }
    }
}
