import type { ReactNode } from "react";
import { ChartTooltip } from "../../reports/charts/ChartTooltip";
import { CountBarChart } from "../../reports/charts/CountBarChart";
import { ExposureTreemap } from "../../reports/charts/ExposureTreemap";
import { MiniBars } from "../../reports/charts/MiniBars";
import { RadarProfileChart } from "../../reports/charts/RadarProfileChart";
import { StackedBarChart } from "../../reports/charts/StackedBarChart";
import { TargetLineChart } from "../../reports/charts/TargetLineChart";
import {
  closeToTarget,
  dailyActivity,
  exposures,
  monthlyCounts,
  monthlyStatus,
  skillProfile,
  stackKeys,
  weeklyCompliance,
} from "./sampleData";

function Card({
  id,
  title,
  note,
  children,
}: {
  id: string;
  title: string;
  note?: string;
  children: ReactNode;
}) {
  return (
    <section className="gallery-card" data-chart={id}>
      <div className="gallery-card__title">{title}</div>
      {children}
      {note && <p className="gallery-card__note">{note}</p>}
    </section>
  );
}

export function ChartGallery() {
  return (
    <>
      <h1>Chart gallery</h1>
      <h2>Report charts</h2>
      <div className="gallery-grid">
        <Card id="line" title="TargetLineChart (line)" note="target 95, automatic domain">
          <TargetLineChart data={weeklyCompliance} />
        </Card>
        <Card id="radar" title="RadarProfileChart (radar)">
          <RadarProfileChart data={skillProfile} />
        </Card>
        <Card id="bar" title="CountBarChart (bar)" note="dashed target at 60 above every bar">
          <CountBarChart data={monthlyCounts} target={60} />
        </Card>
        <Card id="stack" title="StackedBarChart (stack)" note="only the top series is rounded">
          <StackedBarChart data={monthlyStatus} keys={stackKeys} />
        </Card>
        <Card
          id="tree"
          title="ExposureTreemap (tree)"
          note="Cold store (0) is left out; the unnamed third item is Item 3"
        >
          <ExposureTreemap data={exposures} />
        </Card>
        <Card
          id="minibars"
          title="MiniBars (bar_os)"
          note="evenly spread; with tracks; gap 2 with end labels; all zero"
        >
          <MiniBars bars={dailyActivity} height={40} />
          <br />
          <MiniBars bars={dailyActivity} height={40} barWidth={6} showTrack />
          <br />
          <MiniBars bars={dailyActivity} height={30} gap={2} xStart="00:00" xEnd="23:00" />
          <br />
          <MiniBars bars={[0, 0, 0, 0, 0, 0]} height={20} showTrack barWidth={8} />
        </Card>
      </div>
      <h2>Edge cases</h2>
      <div className="gallery-grid">
        <Card id="line-close" title="96 and 97 against target 95" note="domain 85–100">
          <TargetLineChart data={closeToTarget} height={180} />
        </Card>
        <Card id="line-empty" title="No data, no target" note="domain 0–100">
          <TargetLineChart data="not a list" target={null} height={180} />
        </Card>
      </div>
      <h2>Tooltip</h2>
      <div className="gallery-grid">
        <Card id="tooltips" title="ChartTooltip modes">
          <div className="gallery-controls" style={{ alignItems: "flex-start" }}>
            <ChartTooltip
              active
              label="Mar"
              mode="multi"
              showDot
              payload={[
                { name: "Open", value: 14, color: "#3BB273" },
                { name: "Done", value: 29, color: "#E5C63B" },
                { name: "Late", value: 3, color: "#4C8EF7" },
              ]}
            />
            <ChartTooltip active label="W7" valueLabel="Records" payload={[{ value: 97 }]} />
            <ChartTooltip
              active
              density="compact"
              valueLabel="Exposure"
              formatValue={(value) => `$${Math.round(value).toLocaleString()}`}
              payload={[{ value: 121500, payload: { name: "North yard", value: 121500 } }]}
            />
          </div>
        </Card>
      </div>
    </>
  );
}
