#pragma once
// Fixture of the logon tests: a fresh data root with the environment and settings
// objects, a status bar that records what panel 0 is given, and the host library on its
// in-process simulator with a small user list. ModalDriver plays the clerk at modal forms.

#include "DataRootTest.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "WirrelCalls.h"
#include "env/TKELBApplication.h"
#include "settings/IStatusPanels.h"
#include "settings/TGlobal.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// The form's child of that object name; a missing one fails the test.
template <typename T>
T* Child(QWidget& form, const char* name)
{
    auto* child = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline QLineEdit* Edit(QWidget& form, const char* name) { return Child<QLineEdit>(form, name); }
inline QPushButton* Button(QWidget& form, const char* name) { return Child<QPushButton>(form, name); }

class RecordingPanels : public IStatusPanels {
public:
    QList<QPair<int, QString>> writes;
    void SetPanelText(int panel, const QString& text) override { writes.append({panel, text}); }
    QStringList PanelTexts(int panel) const;
};

class LogonTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The product code the settings report ("MA0417").
    static const QString kProductCode;
    // The simulator's users: DEMO (KELB0001, Demo2026), CLERK2 (KELB0002, Secret99, the
    // host's last password Newer123).
    static const QByteArray kUsers;

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    RecordingPanels m_panels;
};
