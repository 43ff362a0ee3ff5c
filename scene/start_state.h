// The start state given from outside (the command line, the page's address)
// and the digest that tells one run's state from another's, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Sets the editor's start state and the ball from TEXT, fields joined by '&':
// position=X,Y,Z velocity=X,Y,Z radius=R material=NAME slow=F, any subset, in
// any order; an empty text changes nothing. The editor's limits hold. 1 when
// applied; 0 when refused, with one line in `message` naming the field and
// what it allows, and nothing changed.
int setStartState(const char* text, char* message, std::size_t size);

// The editor's start state as the text setStartState reads back to the same
// bits: the fields that differ from the program's defaults, each number in
// the fewest digits that give its float again. Empty for the defaults.
std::string startStateText();

// FNV-1a over the bits of the ball's position, velocity and last contact, of
// every scene setting and of the three rotation records.
std::uint64_t sceneStateDigest();
