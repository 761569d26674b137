#!/bin/sh
# Stands for KZ947 beside the host window's tests: does what the test asks of it
# (KZ947_PRUEBA), then ends.
exec /bin/sh -c "$KZ947_PRUEBA"
