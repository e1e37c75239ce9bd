//****************************************************************//
//* Reads the alarm state of the exchange                        *//
//* and stops the run when an alarm is raised                    *//
//* Created by: Operator  12.12.2026                             *//
//****************************************************************//

begin

end;
