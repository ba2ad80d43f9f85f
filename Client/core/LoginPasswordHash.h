#pragma once
#include <QString>

// The password of the login in force, kept only as a salted hash for the unlock check of the screen
// lock: the clear text leaves memory as soon as the login dialog has handed it over.
namespace LoginPasswordHash {

// Replaces the kept hash with one of password under a fresh random salt.
void Set(const QString& password);
// Whether a password has been set since the start or the last Clear.
bool IsSet();
// True when candidate hashes to the kept value (compared in constant time); false when none is set.
bool Matches(const QString& candidate);
void Clear();

} // namespace LoginPasswordHash
