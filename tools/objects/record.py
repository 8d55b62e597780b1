# Records the objects of a program's main, line by line, as it runs under gdb.
#
#   gdb -nx -batch -x record.py -ex "record-objects <out.json> <name>" <program>
#
# Steps through main with "next", so that every call, the library's and the
# program's own, runs as one step. After each line it records every local
# variable of main that is in scope and already made, and every object that
# can be reached from them through pointers, references, members, the
# elements of a std::vector (read with libstdc++'s pretty-printers),
# std::unique_ptr, std::shared_ptr and std::weak_ptr. A breakpoint on
# operator delete collects every block freed so far, so that a pointer to
# one is marked dangling, and so is a shared_ptr whose object has ended; a
# weak_ptr whose object has ended is marked expired. It writes
#
#   {"example": name, "steps": [{"line", "source", "locals", "objects"}]}
#
# where a value is a number or a text, {"pointer": id}, {"pointer": null},
# {"pointer": id, "dangling": true}, {"pointer": id, "expired": true} for a
# weak_ptr whose object has ended, {"object": id} for an object held by
# value, or a list for a container.

import json
import os

import gdb

# The registers that hold a call's first two arguments, by architecture.
ARGUMENT_REGISTERS = {"i386:x86-64": ("rdi", "rsi"), "aarch64": ("x0", "x1")}

# Every form of operator delete that frees one block; the second element
# says whether its second argument is the block's size.
DELETES = [
    ("operator delete(void*)", False),
    ("operator delete(void*, unsigned long)", True),
    ("operator delete[](void*)", False),
    ("operator delete[](void*, unsigned long)", True),
]

# A main that runs longer than this many lines is taken to loop for ever.
MAX_STEPS = 5000

# The standard's smart pointers: their pretty-printers give the stored
# pointer as their one child.
SMART_POINTERS = ("std::unique_ptr<", "std::shared_ptr<", "std::weak_ptr<")


class Freed:
    """The blocks freed so far, and the objects ended without being freed."""

    def __init__(self):
        self.blocks = {}  # start address -> size, or None if not known

    def add(self, address, size):
        self.blocks[address] = size

    def holds(self, address, size):
        """Whether an object of this size at this address has ended."""
        if address in self.blocks:
            return True
        for start, length in self.blocks.items():
            if length is not None and start <= address and address + size <= start + length:
                return True
        return False


class DeleteBreakpoint(gdb.Breakpoint):
    """Notes each block that operator delete is given, then keeps the block
    from being handed back to the allocator: no later new can reuse its
    address, so that while the program is recorded an address names one
    object only. The program runs on at once."""

    def __init__(self, location, sized, registers, freed):
        super().__init__(location, internal=True)
        self.sized = sized
        self.registers = registers
        self.freed = freed

    def stop(self):
        frame = gdb.newest_frame()
        address = int(frame.read_register(self.registers[0]))
        if address != 0:
            size = int(frame.read_register(self.registers[1])) if self.sized else None
            self.freed.add(address, size)
            # operator delete(nullptr) does nothing, so the block stays
            # allocated, and its bytes as the destructor left them.
            gdb.execute("set var $%s = 0" % self.registers[0])
        return False


def type_name(gdb_type):
    return str(gdb_type.strip_typedefs().unqualified())


def is_char(gdb_type):
    return gdb_type.strip_typedefs().unqualified().code == gdb.TYPE_CODE_INT and \
        gdb_type.strip_typedefs().sizeof == 1 and \
        str(gdb_type.strip_typedefs().unqualified()) in ("char", "signed char", "unsigned char")


def stack_range(pid):
    """The lowest and highest address of the program's stack."""
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            if line.rstrip().endswith("[stack]"):
                low, high = line.split()[0].split("-")
                return int(low, 16), int(high, 16)
    return 0, 0


class Step:
    """The values and objects of main at one line."""

    def __init__(self, recorder, live_ranges):
        self.recorder = recorder
        self.live_ranges = live_ranges
        self.objects = {}  # id -> object, in the order they were reached
        self.pending = []  # (value, fields) of the objects whose fields are not read yet

    def in_main_frame(self, address):
        """Whether an address is on the stack, below the top of main's frame:
        there, not above it, where main's arguments are."""
        return self.recorder.stack[0] <= address < self.recorder.frame_top

    def ended(self, address, size):
        if self.recorder.freed.holds(address, size) or address in self.recorder.ended:
            return True
        # An address in main's stack frame that no local of main now covers
        # belongs to a local whose scope has ended.
        if self.in_main_frame(address):
            return not any(start <= address and address + size <= end
                           for start, end in self.live_ranges)
        return False

    def pointer(self, address, target_type):
        if address == 0:
            return {"pointer": None}
        target_type = target_type.strip_typedefs()
        size = max(target_type.sizeof, 1)
        if self.ended(address, size):
            return {"pointer": self.recorder.id_of(address, type_name(target_type)),
                    "dangling": True}
        target = gdb.Value(address).cast(target_type.pointer()).dereference()
        try:
            if target_type.code == gdb.TYPE_CODE_STRUCT:
                dynamic = target.dynamic_type
                if dynamic.strip_typedefs() != target_type:
                    target = target.cast(dynamic)
            gdb.selected_inferior().read_memory(address, size)
        except gdb.error:
            # Memory that cannot be read holds no object.
            return {"pointer": self.recorder.id_of(address, type_name(target_type)),
                    "dangling": True}
        return {"pointer": self.visit(target)}

    def smart_pointer(self, value, name):
        printer = gdb.default_visualizer(value)
        stored = [child for _, child in printer.children()][0]
        if not name.startswith("std::unique_ptr<"):
            counts = value["_M_refcount"]["_M_pi"]
            if int(counts) != 0 and int(counts["_M_use_count"]) == 0:
                # The last owner has gone, so the object has ended, even
                # where its memory (made by make_shared) is still held.
                self.recorder.ended.add(int(stored))
                if name.startswith("std::weak_ptr<"):
                    # A weak_ptr knows that its object has ended: lock()
                    # gives null. It has expired, which is safe, not dangling.
                    target_type = stored.type.target().strip_typedefs()
                    return {"pointer": self.recorder.id_of(int(stored), type_name(target_type)),
                            "expired": True}
        return self.pointer(int(stored), stored.type.target())

    def value(self, value):
        gdb_type = value.type
        if gdb_type.code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
            target = value.referenced_value()
            return self.pointer(int(target.address), target.type)
        gdb_type = gdb_type.strip_typedefs()
        code = gdb_type.code
        if code == gdb.TYPE_CODE_PTR:
            target_type = gdb_type.target()
            if is_char(target_type):
                if int(value) == 0:
                    return {"pointer": None}
                try:
                    return value.string()
                except gdb.error:
                    return {"pointer": None}
            return self.pointer(int(value), target_type)
        if code == gdb.TYPE_CODE_BOOL:
            return bool(value)
        if code in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_ENUM, gdb.TYPE_CODE_CHAR):
            if is_char(gdb_type):
                return chr(int(value) & 0xFF)
            return int(value)
        if code == gdb.TYPE_CODE_FLT:
            return float(value)
        if code == gdb.TYPE_CODE_ARRAY:
            if is_char(gdb_type.target()):
                data = bytes(gdb.selected_inferior().read_memory(value.address, gdb_type.sizeof))
                return data.split(b"\0", 1)[0].decode("utf-8", "replace")
            low, high = gdb_type.range()
            return [self.value(value[i]) for i in range(low, high + 1)]
        if code in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
            name = type_name(gdb_type)
            if name.startswith(SMART_POINTERS):
                return self.smart_pointer(value, name)
            if name.startswith("std::__cxx11::basic_string<char") or \
                    name.startswith("std::basic_string<char"):
                length = int(value["_M_string_length"])
                return value["_M_dataplus"]["_M_p"].string(length=length)
            if name.startswith("std::"):
                printer = gdb.default_visualizer(value)
                if printer is None and name.startswith("std::vector<"):
                    raise gdb.GdbError("record-objects: libstdc++'s pretty-printers are not "
                                       "loaded, so a std::vector cannot be read")
                if printer is not None and hasattr(printer, "children"):
                    return [self.value(child) for _, child in printer.children()]
            return {"object": self.visit(value)}
        return str(value)

    def visit(self, value):
        """The id of the object value, recorded with its fields once."""
        address = int(value.address)
        name = type_name(value.type)
        object_id = self.recorder.id_of(address, name, live=True)
        if object_id not in self.objects:
            entry = {"id": object_id, "type": name, "fields": {}}
            self.objects[object_id] = entry
            self.pending.append((value, entry["fields"]))
        return object_id

    def reach_all(self):
        """Reads the fields of each object reached, nearest to main first, so
        that the objects that main's locals lead to come first."""
        while self.pending:
            value, fields = self.pending.pop(0)
            self.fields(value, fields)

    def fields(self, value, into):
        if value.type.strip_typedefs().code not in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
            into["value"] = self.value(value)  # what a pointer to a number points at
            return
        for field in value.type.strip_typedefs().fields():
            if field.artificial or not hasattr(field, "bitpos"):
                continue  # the pointer to the virtual table, a static member
            if field.is_base_class:
                self.fields(value.cast(field.type), into)
            elif field.name:
                into[field.name] = self.value(value[field])


class Recorder:
    def __init__(self, name):
        self.name = name
        self.freed = Freed()
        self.ended = set()
        self.ids = {}  # (address, type) -> id
        self.retired = set()  # the keys of stack objects that have ended
        self.count = 0
        self.steps = []
        self.exited = False
        self.stack = (0, 0)
        self.frame_top = 0

    def id_of(self, address, name, live=False):
        """The id of the object of this type at this address. A live object
        where one on the stack has ended is another object, with a new id."""
        key = (address, name)
        if key not in self.ids or (live and key in self.retired):
            self.retired.discard(key)
            self.count += 1
            self.ids[key] = "o%d" % self.count
        return self.ids[key]

    def retire_ended_locals(self, seen):
        """Stack addresses are reused by later locals: the id of a stack
        object that is no longer there is not given to the next one."""
        low, high = self.stack
        for key, object_id in self.ids.items():
            if low <= key[0] < high and object_id not in seen:
                self.retired.add(key)

    def on_exit(self, _event):
        self.exited = True

    def read_step(self, local_values, live_ranges):
        step = Step(self, live_ranges)
        locals_json = {}
        for _, name, value in local_values:
            locals_json[name] = step.value(value)
        step.reach_all()
        return step, locals_json

    def record(self, main_frame, line, source, next_line):
        frame = gdb.selected_frame()
        in_main = frame == main_frame
        local_values = []
        live_ranges = []
        if in_main:
            names = set()
            block = frame.block()
            while block is not None:
                for symbol in block:
                    if not (symbol.is_variable or symbol.is_argument) or symbol.name in names:
                        continue
                    # A local is made once the line that declares it has
                    # run; before that its bytes are not yet a value.
                    if symbol.line > line and not symbol.is_argument:
                        continue
                    names.add(symbol.name)
                    value = symbol.value(frame)
                    local_values.append((symbol.line, symbol.name, value))
                    if value.address is not None:
                        start = int(value.address)
                        live_ranges.append((start, start + value.type.sizeof))
                if block.function is not None:
                    break
                block = block.superblock
            local_values.sort(key=lambda item: item[0])
        # A shared object is seen to have ended only when a shared_ptr or
        # weak_ptr to it is read, which may come after a plain pointer to it
        # was taken for live: then the step is read again, with the ids as
        # they were, now that its end is known.
        saved = dict(self.ids), set(self.retired), self.count
        ended = len(self.ended)
        step, locals_json = self.read_step(local_values, live_ranges)
        if len(self.ended) != ended:
            self.ids, self.retired, self.count = dict(saved[0]), set(saved[1]), saved[2]
            step, locals_json = self.read_step(local_values, live_ranges)
        self.retire_ended_locals(set(step.objects))
        self.steps.append({"line": line, "source": source, "locals": locals_json,
                           "objects": list(step.objects.values())})

    def run(self, output):
        gdb.execute("set pagination off")
        gdb.execute("set confirm off")
        gdb.events.exited.connect(self.on_exit)
        gdb.execute("break main", to_string=True)
        # The program's own output is not part of the recording.
        gdb.execute("run > /dev/null", to_string=True)
        registers = ARGUMENT_REGISTERS.get(
            gdb.selected_frame().architecture().name())
        if registers is None:
            raise gdb.GdbError("record-objects: unknown architecture " +
                               gdb.selected_frame().architecture().name())
        for location, sized in DELETES:
            try:
                DeleteBreakpoint(location, sized, registers, self.freed)
            except (gdb.error, RuntimeError):
                pass  # a form that this program's library does not have
        self.stack = stack_range(gdb.selected_inferior().pid)
        main_frame = gdb.selected_frame()
        # The caller's stack pointer is the top of main's frame.
        gdb.execute("set backtrace past-main on")
        caller = gdb.selected_frame().older()
        self.frame_top = int(caller.read_register("sp")) if caller is not None else self.stack[1]
        gdb.execute("set backtrace past-main off")
        main_frame = gdb.selected_frame()
        symtab = main_frame.find_sal().symtab
        with open(symtab.fullname(), encoding="utf-8") as source_file:
            source_lines = source_file.read().split("\n")
        while True:
            line = gdb.selected_frame().find_sal().line
            left_main = not self.step_line(main_frame)
            next_line = None if left_main else gdb.selected_frame().find_sal().line
            self.record(main_frame, line, source_lines[line - 1].strip(), next_line)
            if left_main:
                break
            if len(self.steps) >= MAX_STEPS:
                raise gdb.GdbError("record-objects: main ran %d lines without returning"
                                   % MAX_STEPS)
        with open(output, "w", encoding="utf-8") as out:
            json.dump({"example": self.name, "steps": self.steps}, out, indent=1)
            out.write("\n")
        if not self.exited:
            gdb.execute("kill", to_string=True)

    def step_line(self, main_frame):
        """Runs main's current line to the start of the next; False once main
        has returned."""
        gdb.execute("next", to_string=True)
        while True:
            if self.exited:
                return False
            frame = gdb.newest_frame()
            if frame == main_frame:
                if frame.pc() == frame.find_sal().pc:
                    return True
                gdb.execute("next", to_string=True)  # the rest of the line
                continue
            caller = frame
            while caller is not None and caller != main_frame:
                caller = caller.older()
            if caller is None:
                return False
            gdb.execute("finish", to_string=True)  # back into main


class RecordObjects(gdb.Command):
    """record-objects OUTPUT NAME: record the objects of main, line by line,
    to the file OUTPUT, as the example NAME."""

    def __init__(self):
        super().__init__("record-objects", gdb.COMMAND_USER)

    def invoke(self, argument, from_tty):
        arguments = gdb.string_to_argv(argument)
        if len(arguments) != 2:
            raise gdb.GdbError("usage: record-objects OUTPUT NAME")
        Recorder(arguments[1]).run(os.path.abspath(arguments[0]))


RecordObjects()
