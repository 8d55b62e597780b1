"""The one text-replacing edit: an exercise's change to a file of its
example, and a planted fault in a test's copy, are each made by it."""


class EditError(Exception):
    """The text to replace does not occur exactly once."""


def replace_once(text: str, before: str, after: str, where: str = "the file") -> str:
    """text with its one occurrence of before replaced by after.

    An edit that matches nowhere, or in more than one place, would change
    something else than it says, so it is an error, naming where."""
    count = text.count(before) if before else 0
    if count != 1:
        found = "nowhere" if count == 0 else f"{count} times"
        raise EditError(f"the text to replace must occur exactly once in {where}; "
                        f"it occurs {found}:\n{before}")
    return text.replace(before, after, 1)
