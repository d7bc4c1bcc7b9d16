"""Writing generated files so that unchanged outputs keep their time stamps."""
import os
import tempfile
from pathlib import Path


def write_if_changed(path, data):
    """Replaces `path` atomically, and only when its bytes differ; True when it was written."""
    path = Path(path)
    if isinstance(data, str):
        data = data.encode("utf-8")
    if path.exists() and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)
    return True
