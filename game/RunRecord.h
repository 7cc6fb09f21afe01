// The run record: how a run that changes the game's Vehicle.cfg is healed
// when it is killed before its end.
//
// Rules:
//  - The record is "Cfg\Vehicle.run" in the game's folder. A run writes it
//    (through its temporary "Cfg\Vehicle.run.new", put on the disk and
//    renamed in one step) after the backup and before Vehicle.cfg is
//    replaced, and removes it at its closing, after its last step. So a
//    record on the disk means a run stopped between the two.
//  - It holds what the run was (an installation or a removal), the car, the
//    skin's name and folder, and the print (size and a 64-bit FNV-1a hash)
//    of Vehicle.cfg before and after the run's change.
//  - The next run of either program on that game, whatever its skin, heals
//    under the game's lock before anything else it does:
//      an installation is undone: Vehicle.old, when it holds the "before"
//      configuration, is put back over Vehicle.cfg as the rollback does
//      (files it copied may stay, as after any rollback);
//      a removal is finished: the skin's nine files still in its two
//      folders are deleted, then the folders when empty.
//    It then says "\n***\tAn interrupted installation of '<skin>' is
//    undone.\n" or "\n***\tAn interrupted removal of '<skin>' is
//    finished.\n" and removes the record.
//  - Only the interrupted run's own change is healed: when Vehicle.cfg is
//    not the configuration that run wrote (its print differs: the run was
//    killed before the replace, or the file changed since), nothing is
//    healed or said and the record goes. When Vehicle.cfg cannot be read,
//    nothing happens and the record stays for a later run.
//  - A kill while healing leaves the record: the run after heals again.
//  - The record is untrusted: one that is too large, not in the exact form
//    written, or whose names fail the skin description's own checks, is
//    removed and nothing else is done. Files are only ever deleted in the
//    recorded skin's two folders below the game's Car folder, never through
//    a link, never in a folder stored under another skin's name.
#pragma once

#include <cstddef>
#include <cstdint>

enum class RunKind { Install, Removal };

// The print of a configuration: its size and the hash of its bytes.
struct CfgPrint {
    std::int32_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const CfgPrint&) const = default;
};

// The hash of no bytes, and the hash extended over size more bytes.
inline constexpr std::uint64_t PRINT_SEED = 14695981039346656037ull;
std::uint64_t ExtendPrint(std::uint64_t hash, const char* data, std::size_t size);

// Writes the record of this run (CarName, SkinName, SkinDirName as they
// stand) never torn; false when it cannot be written whole.
bool WriteRunRecord(RunKind kind, const CfgPrint& before, const CfgPrint& after);

// Removes the record when this run wrote it (at the closing of the run).
void DropRunRecord();

// The healing step, run under the game's lock right after it is taken.
void HealInterruptedRun();
