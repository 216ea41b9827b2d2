#pragma once
// The deal-file and direct roads of the Import button over the registration data
// module's tables, with their windows: the deal list of the deal-file road, the "Direct
// Import Request" and the progress window of the direct road. Each gives the control
// numbers it imported (the direct road none), and tells the clerk at its end which deals
// were imported and which not, and why.

#include <QStringList>

QStringList RunDealFileRoad();
QStringList RunDirectRoad();
