import { miniBarFractions } from "./miniBarsScale";
import "./charts.css";

export interface MiniBarsProps {
  bars?: unknown;
  height?: number;
  barWidth?: number;
  /** Pixels between bars; without it the bars spread evenly over the width. */
  gap?: number;
  showTrack?: boolean;
  xStart?: string;
  xEnd?: string;
}

const DEFAULT_HEIGHT = 40;

/** A strip of small bars, drawn with plain elements (no chart library). */
export function MiniBars({
  bars,
  height = DEFAULT_HEIGHT,
  barWidth = 3,
  gap,
  showTrack = false,
  xStart,
  xEnd,
}: MiniBarsProps) {
  const fractions = miniBarFractions(bars);
  const spacing = gap === undefined ? undefined : { justifyContent: "flex-start", gap };
  return (
    <div className="ch-minibars">
      <div className="ch-minibars__row" style={{ height, ...spacing }}>
        {fractions.map((fraction, index) => (
          <div
            // Bars have no identity beyond their position in the strip.
            // biome-ignore lint/suspicious/noArrayIndexKey: positions are the identity here
            key={index}
            className={`ch-minibars__track${showTrack ? " ch-minibars__track--shown" : ""}`}
            style={{ width: barWidth }}
          >
            <div className="ch-minibars__fill" style={{ height: `${fraction * 100}%` }} />
          </div>
        ))}
      </div>
      {(xStart !== undefined || xEnd !== undefined) && (
        <div className="ch-minibars__labels">
          <span>{xStart}</span>
          <span>{xEnd}</span>
        </div>
      )}
    </div>
  );
}
