#include "ComboPick.h"

#include <QCoreApplication>
#include <QComboBox>

int CodeItemIndex(const QComboBox& combo, const QString& code)
{
    // A list of names keeps each code as item data; a list of codes holds "text|code".
    const int byData = combo.findData(code);
    return byData >= 0 ? byData : combo.findText(QLatin1Char('|') + code, Qt::MatchEndsWith);
}

void PickComboItem(QComboBox& combo, int index, const std::function<void()>& settle)
{
    const auto letRun = [&settle] {
        if (settle) {
            settle();
            return;
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    combo.showPopup();
    letRun();
    combo.setCurrentIndex(index);
    emit combo.activated(index);
    combo.hidePopup();
    letRun();
}
