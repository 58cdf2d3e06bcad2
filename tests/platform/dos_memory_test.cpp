/*
 * Builds a DOS memory layout for a small made-up program and checks the arena, the program prefix,
 * the environment, the image and the memory services. The fixture registers two image pieces and
 * then sets up program memory, which places everything in one chain of blocks up to 640K. Sizes
 * and addresses count in paragraphs of 16 bytes, and each block follows a header of one paragraph,
 * which explains the many additions of 1. The later tests change the chain with allocate, resize
 * and free, called directly and through interrupt 21h.
 */
#include "platform/dos/dos_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"

namespace platform {
namespace {

class DosMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    // Neither size is a multiple of 16, so both pieces need padding: 37 bytes take 3 paragraphs
    // and 5,000 bytes take 313. The tests below rely on these two numbers.
    block_.assign(37, 0xAB);
    part_.assign(5000, 0);
    for (std::size_t i = 0; i < part_.size(); ++i) part_[i] = static_cast<std::uint8_t>(i * 7);
    // The image must be registered before the set-up, which sizes and fills the program block from
    // it.
    SetLoadImage({{block_.data(), block_.size()}, {part_.data(), part_.size()}});
    ASSERT_TRUE(SetUpProgramMemory("C:\\BIN\\VARDREL.EXE", " 5", {"PATH=C:\\BIN;C:\\USR\\BIN", "HOME=C:\\HOME"}));
  }

  // Reads the chain afresh on each call, so a test must call it again after changing memory. A
  // broken chain fails the test here.
  static std::vector<ArenaEntry> Arena() {
    std::vector<ArenaEntry> entries;
    EXPECT_TRUE(WalkArena(entries));
    return entries;
  }

  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> part_;
};

TEST_F(DosMemoryTest, ArenaChainsEnvironmentProgramAndFreeMemoryTo640K) {
  const ProgramMemory& program = GetProgramMemory();
  const auto arena = Arena();
  ASSERT_EQ(arena.size(), 3u);
  // A block's segment is the one after its header.
  EXPECT_EQ(arena[0].header + 1, program.environment);
  EXPECT_EQ(arena[0].owner, program.prefix);
  EXPECT_EQ(arena[0].signature, 'M');
  EXPECT_EQ(arena[1].header + 1, program.prefix);
  EXPECT_EQ(arena[1].owner, program.prefix);
  // The prefix, the image (3 + 313 paragraphs) and 1,213 more.
  EXPECT_EQ(arena[1].paragraphs, 16 + 3 + 313 + 1213);
  EXPECT_EQ(program.paragraphs, arena[1].paragraphs);
  // The owner's name is at offset 8 of the header. Comparing 8 bytes includes the NUL that fills
  // up the seven letters.
  EXPECT_EQ(std::memcmp(MemoryAt(arena[1].header, 8), "VARDREL", 8), 0);
  EXPECT_EQ(arena[2].signature, 'Z');
  // Owner 0 marks a free block, and the signature 'Z' marks the last block of the chain, where the
  // others have 'M'.
  EXPECT_EQ(arena[2].owner, 0);
  EXPECT_EQ(arena[2].header + 1 + arena[2].paragraphs, TopOfMemory);
}

TEST_F(DosMemoryTest, PrefixHoldsCommandTailEnvironmentAndTopOfMemory) {
  const std::uint16_t psp = PrefixSegment();
  // Stored low byte first, this is CD 20, the instruction INT 20h that ends a program.
  EXPECT_EQ(PeekWord(psp, 0), 0x20CD);
  EXPECT_EQ(PeekWord(psp, PrefixTopOfMemory), TopOfMemory);
  EXPECT_EQ(PeekWord(psp, PrefixEnvironment), GetProgramMemory().environment);
  // The length byte counts the blank and the digit but not the carriage return that follows them.
  EXPECT_EQ(PeekByte(psp, 0x80), 2);
  EXPECT_EQ(PeekByte(psp, 0x81), ' ');
  EXPECT_EQ(PeekByte(psp, 0x82), '5');
  EXPECT_EQ(PeekByte(psp, 0x83), 0x0D);
}

TEST_F(DosMemoryTest, EnvironmentBlockEndsWithTheProgramPath) {
  // Each variable ends with a NUL and an empty string ends the list. Then come a word with the
  // value 1 and the program's path. The comparison includes the final NUL of the literal.
  const char expected[] = "PATH=C:\\BIN;C:\\USR\\BIN\0HOME=C:\\HOME\0\0\x01\0C:\\BIN\\VARDREL.EXE";
  EXPECT_EQ(std::memcmp(MemoryAt(GetProgramMemory().environment, 0), expected, sizeof expected), 0);
}

TEST_F(DosMemoryTest, ImagePiecesArePlacedOnParagraphsInOrder) {
  const ProgramMemory& program = GetProgramMemory();
  ASSERT_EQ(LoadImagePieceCount(), 2u);
  EXPECT_EQ(LoadImagePiece(0), (FarPointer{program.image, 0}));
  EXPECT_EQ(LoadImagePiece(1), (FarPointer{static_cast<std::uint16_t>(program.image + 3), 0}));
  EXPECT_TRUE(LoadImagePiece(2).IsNull());
  EXPECT_EQ(std::memcmp(MemoryAt(LoadImagePiece(0)), block_.data(), block_.size()), 0);
  EXPECT_EQ(PeekByte(program.image, 37), 0);  // padding up to the next paragraph
  EXPECT_EQ(std::memcmp(MemoryAt(LoadImagePiece(1)), part_.data(), part_.size()), 0);
}

TEST_F(DosMemoryTest, DataStackAndHeapFillTheTopOfTheBlockZeroed) {
  const ProgramMemory& program = GetProgramMemory();
  const std::uint16_t end = static_cast<std::uint16_t>(program.prefix + program.paragraphs);
  EXPECT_EQ(program.data, program.image + 3 + 313);
  EXPECT_EQ(end - program.heap, 250);   // 4,000 bytes
  EXPECT_EQ(program.heap - program.stack, 375);  // 6,000 bytes
  // Together the three areas make up the 1,213 paragraphs that the block has beyond prefix and
  // image: 588 + 375 + 250.
  EXPECT_EQ(program.stack - program.data, 588);
  for (std::uint32_t at = LinearAddress(program.data, 0); at < LinearAddress(end, 0); ++at) {
    ASSERT_EQ(*MemoryAt(at), 0) << std::hex << at;
  }
}

TEST_F(DosMemoryTest, ResizeShrinksAndGrowsTheProgramBlock) {
  const std::uint16_t psp = PrefixSegment();
  const std::uint16_t full = GetProgramMemory().paragraphs;
  std::uint16_t largest = 0;
  ASSERT_EQ(DosResize(psp, 136, largest), 0);
  auto arena = Arena();
  // Still three blocks: the paragraphs given up join the free block behind instead of forming one
  // of their own.
  ASSERT_EQ(arena.size(), 3u);
  EXPECT_EQ(arena[1].paragraphs, 136);
  EXPECT_EQ(arena[2].owner, 0);
  EXPECT_EQ(arena[2].header + 1 + arena[2].paragraphs, TopOfMemory);

  // A child takes memory above; growing back into it fails with the room left.
  std::uint16_t child = 0;
  ASSERT_EQ(DosAllocate(200, child, largest), 0);
  // The child's header takes the first paragraph after the program's 136, so its memory begins one
  // later.
  EXPECT_EQ(child, psp + 136 + 1);
  EXPECT_EQ(DosResize(psp, full, largest), 8);
  // The child's block lies directly behind, so the program can have no more than its present 136
  // paragraphs.
  EXPECT_EQ(largest, 136);
  ASSERT_EQ(DosFree(child), 0);
  ASSERT_EQ(DosResize(psp, full, largest), 0);
  arena = Arena();
  ASSERT_EQ(arena.size(), 3u);
  EXPECT_EQ(arena[1].paragraphs, full);
  EXPECT_EQ(arena[2].header + 1 + arena[2].paragraphs, TopOfMemory);
}

TEST_F(DosMemoryTest, AllocateMoreThanThereIsGivesErrorEightAndTheLargest) {
  const auto arena = Arena();
  std::uint16_t segment = 0, largest = 0;
  // FFFFh paragraphs are almost 1 MB, more than conventional memory can hold, so this fails and
  // reports the largest free block.
  EXPECT_EQ(DosAllocate(0xFFFF, segment, largest), 8);
  EXPECT_EQ(largest, arena[2].paragraphs);
  EXPECT_EQ(DosAllocate(largest, segment, largest), 0);
  EXPECT_EQ(DosAllocate(1, segment, largest), 8);
  // The allocation before took the whole free block, so nothing is left to offer.
  EXPECT_EQ(largest, 0);
}

TEST_F(DosMemoryTest, FreedNeighboursAreJoinedOnTheNextAllocation) {
  std::uint16_t a = 0, b = 0, c = 0, largest = 0;
  ASSERT_EQ(DosAllocate(100, a, largest), 0);
  ASSERT_EQ(DosAllocate(100, b, largest), 0);
  ASSERT_EQ(DosAllocate(100, c, largest), 0);
  ASSERT_EQ(DosFree(a), 0);
  ASSERT_EQ(DosFree(b), 0);
  std::uint16_t joined = 0;
  // Two blocks of 100 and the header between them make exactly 201 paragraphs, so the request fits
  // at `a` only if both were joined.
  ASSERT_EQ(DosAllocate(201, joined, largest), 0);
  EXPECT_EQ(joined, a);
}

TEST_F(DosMemoryTest, FreeOfANonBlockIsErrorNine) {
  // This segment lies inside the program's block and has no header of its own in the chain.
  EXPECT_EQ(DosFree(static_cast<std::uint16_t>(PrefixSegment() + 5)), 9);
  std::uint16_t largest = 0;
  EXPECT_EQ(DosResize(0x1234, 10, largest), 9);
}

TEST_F(DosMemoryTest, BrokenChainIsErrorSeven) {
  const auto arena = Arena();
  // The first byte of a header is its signature; with neither 'M' nor 'Z' there, the chain cannot
  // be followed.
  PokeByte(arena[2].header, 0, 'X');
  std::uint16_t segment = 0, largest = 0;
  EXPECT_EQ(DosAllocate(10, segment, largest), 7);
  std::vector<ArenaEntry> entries;
  EXPECT_FALSE(WalkArena(entries));
}

TEST_F(DosMemoryTest, ServicesThroughInterrupt21) {
  Registers regs;
  // The function number is in AH and the size in BX. On failure the carry flag is set, AX holds
  // the error and BX the largest block available.
  regs.ax = 0x4800;
  regs.bx = 0xFFFF;
  Intr(0x21, regs);
  EXPECT_TRUE(regs.Carry());
  EXPECT_EQ(regs.ax, 8);
  const std::uint16_t largest = regs.bx;

  regs = Registers{};
  regs.ax = 0x4800;
  regs.bx = 16;
  Intr(0x21, regs);
  ASSERT_FALSE(regs.Carry());
  const std::uint16_t segment = regs.ax;

  regs = Registers{};
  regs.ax = 0x4A00;
  regs.es = segment;
  // The block can grow by all the free memory behind it, including the header there: 16 + 1 +
  // (largest - 17) = largest. One paragraph more must fail and report that size.
  regs.bx = static_cast<std::uint16_t>(largest + 1);  // one more than all free memory
  Intr(0x21, regs);
  EXPECT_TRUE(regs.Carry());
  EXPECT_EQ(regs.ax, 8);
  EXPECT_EQ(regs.bx, largest);

  regs = Registers{};
  regs.ax = 0x4900;
  regs.es = segment;
  Intr(0x21, regs);
  EXPECT_FALSE(regs.Carry());

  regs = Registers{};
  regs.ax = 0x6200;
  Intr(0x21, regs);
  EXPECT_EQ(regs.bx, PrefixSegment());
}

TEST(DosMemorySetUpTest, ImageTooLargeForConventionalMemoryFails) {
  ResetMachine();
  // 700K is more than the 640K of conventional memory even before the prefix and the environment
  // are added.
  std::vector<std::uint8_t> huge(700 * 1024);
  SetLoadImage({{huge.data(), huge.size()}});
  EXPECT_FALSE(SetUpProgramMemory("C:\\X.EXE", "", {}));
}

}  // namespace
}  // namespace platform
