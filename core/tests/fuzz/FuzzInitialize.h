#pragma once
// The set-up a harness makes once, before its first input: libFuzzer calls it when the
// harness defines it, and so does the replay. Declared weak before any harness defines
// it, so that a harness without set-up needs none.

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
