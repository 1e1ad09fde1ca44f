# Stand-in of up2date's configuration module: "key=value" lines, lists written as "a;b;",
# numbers as digits. UP2DATE_STANDIN_CLASS picks which of the two classes exists.
import os


class _Config(object):
    def __init__(self):
        self.path = None
        self.values = {}

    def load(self, path):
        self.path = path
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#") or "=" not in line:
                    continue
                key, raw = line.split("=", 1)
                if raw.endswith(";"):
                    self.values[key] = [v for v in raw.split(";") if v]
                elif raw.isdigit():
                    self.values[key] = int(raw)
                else:
                    self.values[key] = raw

    def __getitem__(self, key):
        return self.values[key]

    def set(self, key, value):
        self.values[key] = value

    def save(self):
        with open(self.path, "w") as f:
            for key in sorted(self.values):
                value = self.values[key]
                if isinstance(value, list):
                    value = "".join(v + ";" for v in value)
                f.write("%s=%s\n" % (key, value))


if os.environ.get("UP2DATE_STANDIN_CLASS", "Up2dateConfig") == "Up2dateConfig":
    Up2dateConfig = _Config
else:
    ConfigFile = _Config
