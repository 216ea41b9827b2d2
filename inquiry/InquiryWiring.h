#pragma once
// What the program wires of the inquiries: the inquiry data module (made with the other
// data modules), the inquiry table's step of the start-up table builder and the inquiry
// services the entry dialogs and the transmissions call.

struct TableBuilderSteps;

void WireInquiryModules();
void InstallInquiryTableStep(TableBuilderSteps& steps);
void InstallInquiryServicesOfModule();
