#pragma once
// The help of the printing windows: the program's web help (the windows name their
// topics by their help contexts).

void ShowPrintingHelp(int helpContext);
