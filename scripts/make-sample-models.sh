#!/usr/bin/env bash
# Writes the sample models of data/Models with the model writer bmodwrite (tools/bmod), building it
# first when the build folder does not hold it yet. Usage: scripts/make-sample-models.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QV_BUILD_DIR:-build/release}}
bmodwrite="$build/tools/bmod/bmodwrite"
if [ ! -x "$bmodwrite" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
  cmake --build "$build" --target bmodwrite
fi
out=data/Models
mkdir -p "$out"
"$bmodwrite" box "$out/Box.bmod"
"$bmodwrite" skinned "$out/Figure.bmod"
"$bmodwrite" tower "$out/Tower.bmod"
"$bmodwrite" tank "$out/Tank.bmod"
"$bmodwrite" icon "$out/Icon.bmod"
"$bmodwrite" glow "$out/Halo.bmod"
"$bmodwrite" marker "$out/Marker.bmod"
"$bmodwrite" rifleman "$out/Rifleman.bmod"
for movement in Idle Walk Run Stop CrawlDown Prone Crawl CrawlUp Aim Shoot Death; do
  "$bmodwrite" "rifleman:Rifleman_$movement" "$out/Rifleman_$movement.bmod"
done
"$bmodwrite" plane "$out/Plane.bmod"
"$bmodwrite" towtruck "$out/TowTruck.bmod"
"$bmodwrite" fieldgun "$out/FieldGun.bmod"
"$bmodwrite" pine "$out/Pine.bmod"
"$bmodwrite" truck "$out/Truck.bmod"
"$bmodwrite" truck-skin:0 "$out/Truck.dds"
"$bmodwrite" truck-skin:1 "$out/Truck_l2.dds"
"$bmodwrite" truck-skin:2 "$out/Truck_l3.dds"
"$bmodwrite" gun "$out/Gun.bmod"
"$bmodwrite" sandbags "$out/Sandbags.bmod"
"$bmodwrite" house "$out/House.bmod"
"$bmodwrite" tree "$out/Tree.bmod"
"$bmodwrite" flag "$out/Flag.bmod"
"$bmodwrite" debris "$out/Debris.bmod"
icons=data/gfx/objects/system
mkdir -p "$icons"
"$bmodwrite" redcross "$icons/red_cross.bmod"
"$bmodwrite" wrench "$icons/wrench.bmod"
echo "Sample models written to $out and $icons."
