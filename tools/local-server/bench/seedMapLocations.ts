// Adds locations to a local server's data folder for the app's map benchmark:
//   node --import tsx bench/seedMapLocations.ts DATA_DIR COUNT WEST SOUTH EAST NORTH
import { openDatabase } from "../src/database.ts";
import { addBenchLocations } from "./benchLocations.ts";

const [dataDir, count, west, south, east, north] = process.argv.slice(2);
if (!dataDir || !count || north === undefined)
  throw new Error("usage: seedMapLocations.ts DATA_DIR COUNT WEST SOUTH EAST NORTH");
const { db } = openDatabase(dataDir);
addBenchLocations(db, Number(count), {
  west: Number(west),
  south: Number(south),
  east: Number(east),
  north: Number(north),
});
db.close();
