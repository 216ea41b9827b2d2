#include "RegEntryDlgTest.h"
