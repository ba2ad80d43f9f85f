#pragma once

// Start and stop of the decoding and display library, kept in a translation unit of its own
// because Vandrel's header names some callback shapes that Ostrel's header names differently.
class PlayLibrary {
public:
    static int Initialize();
    static int UnInitialize();
};
