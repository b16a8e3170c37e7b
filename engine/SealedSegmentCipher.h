// The sealed set's cipher (SealedCipher.h) on the cipher seam (SegmentCipher.h): what the split
// and the join of a sealed set hand their blocks to, and how a front end makes one. The key is
// derived once, when the cipher is made; a join's cipher is made only once the string has been
// checked against the set, so that a wrong string stops the job before a file is made.
#pragma once

#include <memory>
#include <string>

#include "engine/JobFailure.h"
#include "engine/SealedFormat.h"
#include "engine/SegmentCipher.h"

// The cost that new sets are sealed with: kDefaultSealedCost. Tests that are not about the cost
// lower it, so that a derivation takes no time; the program never changes it.
extern platform::Argon2Cost sealedCostOfNewSets;

// The cipher of a new sealed set, for a split: a salt and a nonce prefix from the system's random
// source, and the key that Argon2id derives from `encryptionString` (its bytes as given, UTF-8)
// at sealedCostOfNewSets. nullptr, with `failure` saying why, for an empty string
// (kEmptyEncryptionString), no random bytes or a derivation that failed.
std::shared_ptr<SegmentCipher> NewSealedSetCipher(const std::string& encryptionString,
                                                  JobFailure* failure);

// The cipher of the sealed set whose first segment lies at `firstSegment`, for a join: its head
// and first chunk are read and `encryptionString` is checked against them
// (CheckEncryptionString), within the key's derivation and one chunk. nullptr, with `failure`
// naming the first segment, when the string is empty or wrong, the segment cannot be read, is not
// the first segment of a sealed set that this version opens, or its first chunk is damaged.
std::shared_ptr<SegmentCipher> OpenSealedSetCipher(const std::string& encryptionString,
                                                   const std::string& firstSegment,
                                                   JobFailure* failure);
