import { useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { MiniBars } from "../../reports/charts";
import { SortableTable, type TableColumn } from "../../workspace/table/SortableTable";
import { ResizableSide } from "../ui/ResizableSide";
import { ActivityChart } from "./ActivityChart";
import { Pager } from "./Pager";
import { SideColumn } from "./SideColumn";
import { StorageCard, StorageCardPlaceholder } from "./StorageCard";
import { storageCards } from "./storageCards";
import {
  readSystemCategory,
  SYSTEM_CATEGORIES,
  type SystemCategory,
  storeSystemCategory,
} from "./systemCategories";
import { bytesText, dateText } from "./systemTexts";
import { type SystemData, useSystemData } from "./useSystemData";
import "./system.css";

export const SYSTEM_RIGHT_WIDTH_KEY = "os_dock_sys_right_width";

const dotTones: Record<string, string> = { active: "green", processing: "blue", failed: "red" };
const placeholderRows = Array.from({ length: 5 }, (_, index) => ({ _id: `placeholder-${index}` }));
const orDash = (value: unknown) =>
  value === undefined || value === null || value === "" ? "—" : String(value);

const backupColumns: TableColumn<Rec>[] = [
  { key: "backup_method", label: "Method", width: 80, sortable: true, render: orDash },
  { key: "backup_size", label: "Size", align: "right", sortable: true, render: bytesText },
  { key: "backup_started_date", label: "Date", sortable: true, render: dateText },
  {
    key: "backup_status",
    label: "Status",
    width: 100,
    align: "right",
    sortable: true,
    render: (value) => {
      const status = typeof value === "string" ? value : "";
      const tone = dotTones[status];
      return (
        <span className="os-status">
          {tone && <span className={`os-status__dot os-status__dot--${tone}`} />}
          {status || "—"}
        </span>
      );
    },
  },
];

const snapshotColumns: TableColumn<Rec>[] = [
  { key: "snapshot_document_entity", label: "Snapshots", sortable: true, render: orDash },
  { key: "created_by.user_full_name", label: "User", sortable: true, render: orDash },
  { key: "snapshot_size_bytes", label: "Size", align: "right", sortable: true, render: bytesText },
  { key: "created_date", label: "Date", width: 130, sortable: true, render: dateText },
];

function ResourcesCentre({ data }: { data: SystemData }) {
  const { resources } = data;
  if (resources.loading || !resources.data)
    return (
      <div className="os-system__cards">
        {[0, 1, 2, 3].map((index) => (
          <StorageCardPlaceholder key={index} />
        ))}
      </div>
    );
  return (
    <div className="os-system__cards">
      {storageCards(resources.data).map((card) => (
        <StorageCard key={card.key} card={card} />
      ))}
    </div>
  );
}

function BackupsCentre({ data }: { data: SystemData }) {
  const { backups, loadBackups } = data;
  const chart = backups.data.chart;
  return (
    <>
      {!backups.loading && backups.data.showChart && chart && (
        <section className="os-chart-card" aria-label="STORAGE BREAKDOWN">
          <header className="os-chart-card__header">
            <span className="os-storage__title">STORAGE BREAKDOWN</span>
            <span>{bytesText(chart.latest_size_bytes)}</span>
            <span className="os-admin-card__faint">
              {orDash(chart.x_start)} – {orDash(chart.x_end)}
            </span>
          </header>
          <MiniBars
            bars={chart.bars}
            height={60}
            showTrack
            xStart={orDash(chart.x_start)}
            xEnd={orDash(chart.x_end)}
          />
        </section>
      )}
      <SortableTable
        key={`backups-${backups.data.page}`}
        columns={backupColumns}
        rows={backups.loading ? placeholderRows : backups.data.rows}
        rowKey="_id"
        initialSort={{ key: "backup_started_date", dir: "desc" }}
      />
      <Pager page={backups.data.page} total={backups.data.total} onPage={(page) => void loadBackups(page)} />
    </>
  );
}

function ActivityCentre({ data }: { data: SystemData }) {
  const { snapshots, loadSnapshots } = data;
  const chart = snapshots.data.chart;
  return (
    <>
      {!snapshots.loading && snapshots.data.showChart && chart && (
        <section className="os-chart-card" aria-label="SNAPSHOT ACTIVITY">
          <header className="os-chart-card__header">
            <span className="os-storage__title">SNAPSHOT ACTIVITY</span>
            <span className="os-legend">
              <span className="os-legend__mark os-activity__cell--2" /> Personal
              <span className="os-legend__mark os-activity__cell--1" /> Company
            </span>
          </header>
          <p className="os-chart-card__figure">
            {(typeof chart.total === "number" ? chart.total : 0).toLocaleString()} snapshots{" "}
            <span className="os-admin-card__faint">{orDash(chart.period)}</span>
          </p>
          <ActivityChart chart={chart} />
        </section>
      )}
      <SortableTable
        key={`snapshots-${snapshots.data.page}`}
        columns={snapshotColumns}
        rows={snapshots.data.rows}
        rowKey="_id"
        initialSort={{ key: "created_date", dir: "desc" }}
      />
      <Pager
        page={snapshots.data.page}
        total={snapshots.data.total}
        onPage={(page) => void loadSnapshots(page)}
      />
    </>
  );
}

/** The System page: categories on the left, the category's figures in the centre, cards on the right. */
export function SystemView() {
  const [category, setCategory] = useState<SystemCategory>(readSystemCategory);
  const data = useSystemData(category);
  return (
    <div className="os-system">
      <nav className="os-system__menu" aria-label="Categories">
        {SYSTEM_CATEGORIES.map((entry) => (
          <button
            type="button"
            key={entry.id}
            aria-current={entry.id === category ? "true" : undefined}
            className={`os-system__category${entry.id === category ? " os-system__category--current" : ""}`}
            onClick={() => {
              setCategory(entry.id);
              storeSystemCategory(entry.id);
            }}
          >
            {entry.label}
          </button>
        ))}
      </nav>
      <section className="os-system__centre" aria-label={category}>
        {category === "resources" && <ResourcesCentre data={data} />}
        {category === "backups" && <BackupsCentre data={data} />}
        {category === "activity" && <ActivityCentre data={data} />}
      </section>
      <ResizableSide storageKey={SYSTEM_RIGHT_WIDTH_KEY} className="os-system__side" label="Details">
        <SideColumn category={category} data={data} />
      </ResizableSide>
    </div>
  );
}
