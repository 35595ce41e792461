#!/bin/sh
# Stands in for a runner that prints the expected lines and then dies (as an ASan report does).
cat "$1"
kill -ABRT $$
