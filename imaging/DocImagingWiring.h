#pragma once
// Puts the imaging frame into the Documents page of the entry dialogs: sets the entry
// dialogs' imaging hooks (RegEntryHooks). The frame is created in the dialog's
// "frameDocImaging" panel the first time the page is shown; the hooks that name no dialog
// (document types, the enabling of the commands, the save, the shown types) act on the
// frame of the dialog last worked with, and the types and enabling they were last given
// are applied to a frame when it opens. The hooks hold what they share.

void InstallDocImagingHooks();
