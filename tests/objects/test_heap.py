"""The object recorder's view of the free store (office.heap): which
addresses lie in freed memory, where blocks end, which block a later new
makes in freed memory, and how an array made by new[] is laid out."""

import unittest

from office.heap import Heap, array_layout


def never(_address):
    raise AssertionError("the cookie is read only where one may be")


class Freed(unittest.TestCase):
    def test_an_object_in_any_part_of_a_freed_block_has_ended(self):
        heap = Heap()
        heap.allocate(0x1000, 16)
        heap.free(0x1000)  # freed without its size, as delete[] of an int array is
        # (address, size of the object there): ended?
        cases = {
            (0x1000, 4): True,   # the first element
            (0x1004, 4): True,   # one inside
            (0x100C, 4): True,   # the last element, which ends where the block ends
            (0x1000, 16): True,  # the whole block
            (0x100C, 8): False,  # runs past the block's end
            (0x1010, 4): False,  # past the end
            (0x0FFC, 4): False,  # before the block
        }
        for (address, size), ended in cases.items():
            with self.subTest(address=hex(address), size=size):
                self.assertEqual(heap.ended(address, size), ended)

    def test_a_block_made_in_freed_memory_is_a_new_block(self):
        heap = Heap()
        first, _ = heap.allocate(0x1000, 16)
        heap.free(0x1000)
        second, made = heap.allocate(0x1000, 8)
        self.assertTrue(made)
        self.assertNotEqual(second.serial, first.serial)
        self.assertEqual(heap.serial(0x1000), second.serial)
        self.assertFalse(heap.ended(0x1000, 8))
        # The rest of the old block is still freed memory, and the old block
        # is still known for the pointers into it that were kept.
        self.assertTrue(heap.ended(0x1008, 8))
        self.assertIs(heap.freed_block(0x1000), first)

    def test_a_block_reported_again_is_the_same_block(self):
        heap = Heap()
        block, made = heap.allocate(0x1000, 24)  # operator new, called by operator new[]
        again, made_again = heap.allocate(0x1000, 24, array=True)
        self.assertTrue(made)
        self.assertFalse(made_again)
        self.assertIs(again, block)
        self.assertTrue(block.array)

    def test_a_free_reported_twice_is_one_free(self):
        heap = Heap()
        heap.allocate(0x1000, 24)
        self.assertIsNotNone(heap.free(0x1000, 24))  # the sized form
        self.assertIsNone(heap.free(0x1000))  # the plain form, which it calls
        self.assertEqual(len(heap.freed), 1)

    def test_a_block_made_before_the_recording_is_known_by_what_its_free_says(self):
        heap = Heap()
        heap.free(0x1000, 32)
        heap.free(0x2000)
        self.assertTrue(heap.ended(0x1010, 8))
        self.assertTrue(heap.ended(0x2000, 8))
        self.assertFalse(heap.ended(0x2008, 8))  # its size is not known


class PastTheEnd(unittest.TestCase):
    def test_the_end_of_a_block_holds_no_object(self):
        heap = Heap()
        heap.allocate(0x1000, 12)
        heap.allocate(0x2000, 16)
        heap.free(0x2000)
        # address: past the end?
        cases = {0x100C: True, 0x1008: False, 0x1000: False, 0x2010: True, 0x2008: False}
        for address, past in cases.items():
            with self.subTest(address=hex(address)):
                self.assertEqual(heap.past_end(address), past)

    def test_the_end_of_an_old_block_inside_a_later_one_is_not_an_end(self):
        heap = Heap()
        heap.allocate(0x1000, 12)
        heap.free(0x1000)
        heap.allocate(0x1000, 16)
        self.assertFalse(heap.past_end(0x100C))
        heap.free(0x1000)
        self.assertFalse(heap.past_end(0x100C))  # inside the later block, freed
        self.assertTrue(heap.ended(0x100C, 4))
        self.assertTrue(heap.past_end(0x1010))


class ArrayLayout(unittest.TestCase):
    def test_elements_with_and_without_a_cookie(self):
        heap = Heap()
        ints, _ = heap.allocate(0x1000, 16, array=True)
        words = {0x1000: 0x0000000200000001}  # the first two ints, 1 and 2
        # An int array has no cookie, though its first word could be read as one.
        self.assertEqual(array_layout(ints, 0x1008, 4, 4, words.get), (0x1000, 4))
        texts, _ = heap.allocate(0x2000, 8 + 2 * 32, array=True)
        self.assertEqual(array_layout(texts, 0x2008, 32, 8, {0x2000: 2}.get), (0x2008, 2))
        self.assertEqual(array_layout(texts, 0x2028, 32, 8, {0x2000: 2}.get), (0x2008, 2))
        tiles, _ = heap.allocate(0x3000, 128, array=True)
        self.assertEqual(array_layout(tiles, 0x3040, 64, 64, {0x3038: 0}.get), (0x3000, 2))

    def test_no_array_where_the_address_is_no_element(self):
        heap = Heap()
        array, _ = heap.allocate(0x1000, 12, array=True)
        single, _ = heap.allocate(0x2000, 12)
        self.assertIsNone(array_layout(array, 0x1002, 4, 4, {}.get))
        self.assertIsNone(array_layout(array, 0x100C, 4, 4, {}.get))
        self.assertIsNone(array_layout(single, 0x2000, 4, 4, never))


if __name__ == "__main__":
    unittest.main()
